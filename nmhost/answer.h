#pragma once
// The host's one answer to each message: "ok" always, every other member
// only when set, as one compact JSON object the extension reads. Refusals
// carry a why word the extension acts on and a text for its log.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/answers/answers.h"

namespace harvel::nmhost {

// The words of a refusal's "why".
inline constexpr std::string_view why_refused = "refused";
inline constexpr std::string_view why_too_large = "too-large";
inline constexpr std::string_view why_not_running = "not-running";
inline constexpr std::string_view why_options = "options";

struct Answer {
    bool ok = false;
    std::optional<std::string> error;
    std::optional<std::string> why;
    std::optional<std::string> version;
    std::optional<std::string> types;
    std::optional<bool> capture;
    std::optional<std::string> excluded_sites;
    std::optional<std::vector<std::string>> excluded_addresses;
    std::optional<bool> opened;
    std::optional<std::uint64_t> min_kb;
    std::optional<std::string> capture_off;
    std::optional<bool> torrents;
    std::optional<std::string> declined;
    std::optional<bool> video_lookup;
    std::optional<ipc::VideoLookupAnswer> lookup;

    static Answer accepted();
    bool operator==(const Answer&) const = default;
};

Answer refusal(std::string_view why, std::string_view text);

// The answer's text; a text member that is not UTF-8 turns it into a
// refusal saying so, so an answer always goes out.
std::string write_answer(const Answer& answer);

// The running program's answer to a video ask, when it is one: a single
// record, object or array form, whose state is not empty.
std::optional<ipc::VideoLookupAnswer> read_lookup_answer(std::string_view text);

}  // namespace harvel::nmhost
