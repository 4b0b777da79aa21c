#pragma once
// What the monitor keeps of the application's messages: the latest record
// of each kind and three marks. A bad body empties its record's slot, so an
// old record never stands in for a newer one that did not read.

#include <cstdint>
#include <optional>
#include <string_view>

#include "crash/frames.h"
#include "crash/records.h"

namespace harvel::crash {

struct MonitorRecords {
    std::optional<Session> session;
    std::optional<Panic> panic;
    std::optional<Freeze> freeze;
    std::optional<AppState> app_state;
    bool answers_again = false;  // after AnswersAgain, until the next Freeze
    bool closing = false;
    bool frozen = false;  // after any Freeze, never cleared
};

// One program message (its number, the frame kind less 4) applied to the
// kept records; numbers the monitor does not know change nothing.
void apply_monitor_message(MonitorRecords& records, std::uint32_t number, std::string_view body);

}  // namespace harvel::crash
