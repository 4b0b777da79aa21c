#pragma once
// What the Downloads page decides without drawing: the User-Agent status
// line and hover text from the registry's reads, the "Automatic" switch
// (ticked: no agent of the user's own; unticked: the automatic agent to
// start editing from), the snooze line, and the duplicate actions in the
// order the combo box lists them.

#include <array>
#include <string>
#include <string_view>

#include "app/options/agent_reads.h"
#include "app/options/options_state.h"

namespace harvel::app::options {

// The texts of `duplicate_action` 0 to 3, English.
inline constexpr std::array<std::string_view, 4> duplicate_actions{
    "Show a dialog and ask what to do.",
    "Add the duplicate with a numbered file name",
    "Add the duplicate and overwrite the existing file",
    "If existing file is complete, show download complete dialog; otherwise resume it.",
};

// An empty agent (blanks aside) or the one older builds stored counts as
// the automatic one.
bool agent_is_automatic(std::string_view user_agent);

// Translated: looking, not recognised, or the browser's name isolated.
std::string agent_status(const AgentReads& reads);
// The status line, a line break and the automatic agent.
std::string agent_hover(const AgentReads& reads);

// The switch moved to `automatic`: ticked empties the user's agent,
// unticked fills it with this frame's automatic agent.
void set_agent_automatic(OptionsState& state, bool automatic, const AgentReads& reads);

// The end of a snooze as the regional clock writes it ("" when the local
// seconds are no time of any date the calendar knows).
std::string snooze_time_text(std::int64_t local_seconds);
// Translated; empty when not snoozed.
std::string snooze_line(Snooze snooze, std::int64_t until);

}  // namespace harvel::app::options
