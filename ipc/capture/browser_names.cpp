// Both tables are tried row by row: a row's order decides between several
// brands, and "Edg/" stands before "Chrome/" because Edge's user agent
// holds both.

#include "ipc/capture/browser_names.h"

#include <algorithm>
#include <array>

namespace harvel::ipc {

namespace {

// `mark` must equal a whole brand in the first table, but may stand anywhere in the user agent in
// the second.
struct NameRow {
    std::string_view mark;
    std::string_view name;
};

// Since brands are compared whole, "Opera GX" needs its own row beside "Opera", though both give
// the same name.
constexpr std::array<NameRow, 8> brand_rows{{
    {"Zen", "Zen Browser"},
    {"LibreWolf", "LibreWolf"},
    {"Floorp", "Floorp"},
    {"Waterfox", "Waterfox"},
    {"Brave", "Brave Browser"},
    {"Opera", "Opera"},
    {"Opera GX", "Opera"},
    {"Microsoft Edge", "Microsoft Edge"},
}};

// "OPR/" must precede "Chrome/", and "Chrome/" must precede "Safari/", because the Chromium user
// agents carry the later marks too.
constexpr std::array<NameRow, 6> agent_rows{{
    {"Edg/", "Microsoft Edge"},
    {"OPR/", "Opera"},
    {"Opera", "Opera"},
    {"Firefox/", "Mozilla Firefox"},
    {"Chrome/", "Google Chrome"},
    {"Safari/", "Apple Safari"},
}};

}  // namespace

std::string browser_name(const std::optional<std::string>& user_agent, std::span<const std::string> brands) {
    // The outer loop runs over the rows, so brands sent as "Opera", "Brave" give "Brave Browser".
    // Brands without a row, such as "Google Chrome", fall through to the user agent.
    for (const NameRow& row : brand_rows) {
        if (std::ranges::find(brands, row.mark) != brands.end()) return std::string(row.name);
    }
    const std::string_view agent = user_agent ? std::string_view(*user_agent) : std::string_view();
    for (const NameRow& row : agent_rows) {
        if (agent.find(row.mark) != std::string_view::npos) return std::string(row.name);
    }
    return {};
}

std::optional<CaptureReason> browser_rule(const CaptureRules& rules, std::string_view browser) {
    if (!rules.advanced_integration) return CaptureReason::IntegrationOff;
    // Only an entry that is present and unticked refuses. A browser missing from the list, or one
    // with an empty name that no entry holds, is captured.
    const bool unticked = std::ranges::any_of(rules.browsers, [&](const BrowserTick& tick) {
        return std::get<0>(tick) == browser && !std::get<1>(tick);
    });
    if (unticked) return CaptureReason::Browser;
    return std::nullopt;
}

bool capture_on_for(const CaptureRules& rules, std::string_view browser) { return !browser_rule(rules, browser); }

// An undecided setting differs from false, so torrents are taken until the user turns them off.
bool torrents_taken(const CaptureRules& rules) { return rules.torrent_handler != false; }

}  // namespace harvel::ipc
