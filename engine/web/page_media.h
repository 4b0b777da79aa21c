#pragma once
// The video a web page declares about itself: its JSON-LD VideoObjects,
// its open-graph video tags and its player card, each list in page order.
// The work is bounded on hostile pages: the first 2 MiB of the text, 1 MiB
// per JSON-LD block, at most 1,000 candidates in all.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::engine::web {

inline constexpr std::size_t max_scanned_page = 2 * 1024 * 1024;
inline constexpr std::size_t max_json_ld_block = 1024 * 1024;
inline constexpr std::size_t max_media_candidates = 1000;

struct MediaCandidate {
    std::string url;  // absolute, http or https
    std::optional<std::string> title;
    bool main = false;  // the page says this is its own video
    bool operator==(const MediaCandidate&) const = default;
};

struct PageMedia {
    std::vector<MediaCandidate> json_ld;
    std::vector<MediaCandidate> open_graph;  // never marked
    std::vector<MediaCandidate> player;      // never marked
};

PageMedia scan_page_media(std::string_view page, std::string_view address);

// From the first list that is not empty: its only candidate, or the only
// one marked among several; nothing otherwise.
std::optional<MediaCandidate> pick_declared_candidate(const PageMedia& media);

}  // namespace harvel::engine::web
