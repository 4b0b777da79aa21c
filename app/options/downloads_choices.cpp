#include "app/options/downloads_choices.h"

#include <chrono>

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "model/settings/user_agent.h"
#include "platform/regional.h"

namespace harvel::app::options {

bool agent_is_automatic(std::string_view user_agent) {
    return model::trim_unicode_space(user_agent).empty() || model::is_legacy_user_agent(user_agent);
}

std::string agent_status(const AgentReads& reads) {
    if (!reads.looked_up) return i18n::tr("Looking for your default browser...");
    if (!reads.browser) return i18n::tr("Your default browser isn't one Harvel knows: a current Chrome's User-Agent");
    return i18n::format_named(i18n::tr("Your default browser's User-Agent: {browser}"),
                              {{"browser", i18n::isolate_auto(*reads.browser)}});
}

std::string agent_hover(const AgentReads& reads) { return agent_status(reads) + "\n" + reads.agent; }

void set_agent_automatic(OptionsState& state, bool automatic, const AgentReads& reads) {
    if (state.agent_automatic == automatic) return;
    state.agent_automatic = automatic;
    state.working.user_agent = automatic ? std::string() : reads.agent;
}

std::string snooze_time_text(std::int64_t local_seconds) {
    using namespace std::chrono;
    // Past the year 9999 (or before year 1) the calendar's own sums run over.
    constexpr std::int64_t furthest = 253402300799;
    if (local_seconds > furthest || local_seconds < -62135596800) return {};
    const sys_seconds moment{seconds{local_seconds}};
    const sys_days day = floor<days>(moment);
    if (!year_month_day{day}.ok()) return {};
    const hh_mm_ss time{moment - day};
    return platform::regional::format_hour_minute(static_cast<std::uint8_t>(time.hours().count()),
                                                  static_cast<std::uint8_t>(time.minutes().count()));
}

std::string snooze_line(Snooze snooze, std::int64_t until) {
    switch (snooze) {
        case Snooze::until_time:
            return i18n::format_named(i18n::tr("Download complete is snoozed until {time}"),
                                      {{"time", i18n::isolate_auto(snooze_time_text(until))}});
        case Snooze::until_restart: return i18n::tr("Download complete is snoozed until Harvel restarts");
        case Snooze::none: break;
    }
    return {};
}

}  // namespace harvel::app::options
