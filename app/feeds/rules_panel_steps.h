#pragma once
// The decisions of the feeds window's "Download rules" tab apart from the
// drawing: a new rule, the selected rule, the check line over its
// patterns and episodes, and the last line of the store's log.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/feeds/rss_dialog.h"
#include "model/feeds/feed_records.h"

namespace harvel::app::feeds {

// Appended with the store's next id (0 counts as 1) under the translated
// "New rule", and selected.
void add_new_rule(RssDialog& dialog, model::rss::Store& store);

// None when the selection no longer points into the store.
model::rss::Rule* selected_rule(const RssDialog& dialog, model::rss::Store& store);

// The first pattern that does not compile (with regular expressions on),
// else a bad episode filter, else the help; `error` lines empty the
// preview.
struct CheckLine {
    std::string text;
    bool error = false;
    bool operator==(const CheckLine&) const = default;
};
CheckLine rule_check_line(const model::rss::Rule& rule);

// The newest log entry as "{time}  {text}", its local "%H:%M" isolated
// left to right (empty when it cannot be shown); none for an empty log.
using LocalClock = std::function<std::optional<std::string>(std::int64_t unix_secs)>;
std::optional<std::string> last_log_line(const model::rss::Store& store, const LocalClock& clock);
// "%H:%M" in the local time zone; none when the time has no local form.
std::optional<std::string> local_hours_minutes(std::int64_t unix_secs);

}  // namespace harvel::app::feeds
