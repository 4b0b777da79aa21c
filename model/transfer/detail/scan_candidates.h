#pragma once
// The scan of free text before any address is judged: each candidate cut
// out of the text, trimmed and with "&amp;" undone, and whether it is a
// magnet link. The tests hold every candidate against Node's reading.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::model::transfer::detail {

using CandidateSink = std::function<void(std::string candidate, bool magnet)>;

void scan_candidates(std::string_view text, const CandidateSink& take);

// A candidate a browser takes: its browser form (a magnet link as written)
// and its key, which `seen_key` gives for that text.
struct Accepted {
    std::string text;
    std::string key;
};
std::optional<Accepted> accepted_candidate(std::string candidate, bool magnet);

// The text after a UTF-8 byte order mark at its start.
std::string_view without_byte_order_mark(std::string_view text);

}  // namespace harvel::model::transfer::detail
