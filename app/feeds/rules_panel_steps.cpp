// The "Download rules" tab's decisions; see rules_panel_steps.h.

#include "app/feeds/rules_panel_steps.h"

#include <array>
#include <ctime>

#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/feeds/episode_filter.h"
#include "model/feeds/rule_regex.h"

namespace harvel::app::feeds {

void add_new_rule(RssDialog& dialog, model::rss::Store& store) {
    // From a counter of 0 the first rule gets 1 and the second 2, leaving 3.
    const std::uint64_t id = store.next_id == 0 ? 1 : store.next_id;
    store.next_id = id + 1;
    store.rules.push_back(model::rss::Rule::create(id, i18n::tr("New rule")));
    dialog.rule_sel = store.rules.size() - 1;
}

// The pointer allows edits in place; adding a rule may move the list, so ask again afterwards.
model::rss::Rule* selected_rule(const RssDialog& dialog, model::rss::Store& store) {
    if (!dialog.rule_sel || *dialog.rule_sel >= store.rules.size()) return nullptr;
    return &store.rules[*dialog.rule_sel];
}

// Patterns are judged before episodes, so with both wrong the line speaks of the pattern. With
// `regex` off the patterns are plain words and are not compiled.
CheckLine rule_check_line(const model::rss::Rule& rule) {
    if (rule.regex) {
        for (const std::string* pattern : {&rule.must, &rule.must_not}) {
            const std::string_view trimmed = engine::trim_white_space(*pattern);
            // A blank pattern sets no condition, so it is skipped and not judged.
            if (trimmed.empty()) continue;
            if (auto compiled = model::rss::rule_regex(trimmed); !compiled) {
                return {i18n::format_named(i18n::tr("Not a regular expression: {error}"),
                                           {{"error", compiled.error()}}),
                        true};
            }
        }
    }
    if (!model::rss::parse_episode_filter(rule.episodes)) {
        return {i18n::tr("Episodes: like 1x2;1x5-8;2x1- (season x episode)"), true};
    }
    return {i18n::tr(
                "Every word must be in the title; | separates alternatives; * and ? are wildcards. "
                "Episodes such as 1x2;1x5-8;2x1- (season x episode) are added once each."),
            false};
}

std::optional<std::string> last_log_line(const model::rss::Store& store, const LocalClock& clock) {
    if (store.log.empty()) return std::nullopt;
    const auto& [time, text] = store.log.back();
    const std::optional<std::string> shown = clock(time);
    // A time that cannot be shown leaves its place empty, but the two spaces and the text remain.
    return (shown ? i18n::isolate_ltr(*shown) : std::string()) + "  " + text;
}

std::optional<std::string> local_hours_minutes(std::int64_t unix_secs) {
    const std::time_t when = static_cast<std::time_t>(unix_secs);
    std::tm local{};
    // Fails for a time whose year does not fit `std::tm`.
    if (!localtime_r(&when, &local)) return std::nullopt;
    // "%H:%M" needs five characters and the terminator, well within sixteen.
    std::array<char, 16> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%H:%M", &local);
    // `strftime` gives 0 when the text does not fit, and the buffer's content is then not to be
    // used.
    if (length == 0) return std::nullopt;
    return std::string(text.data(), length);
}

}  // namespace harvel::app::feeds
