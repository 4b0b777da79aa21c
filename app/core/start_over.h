#pragma once
// A download whose server sends no parts cannot resume: the user's Pause
// warns that Resume starts it over, Resume asks once before bytes are
// thrown away, and a resume that learns it then starts over from byte 0.

#include <cstdint>

namespace harvel::app {

class App;

// The user's Pause: stopped, kept from a running queue's restart, and a
// warning when its server cannot resume.
void pause_by_hand(App& app, std::uint64_t id);

// The question before a row whose server cannot resume throws its bytes away.
void ask_start_over(App& app, std::uint64_t id);

// A resume that ended because the server sends no parts starts over (asked
// first when that throws bytes away); whether the row was such a one.
bool start_over_refused_resume(App& app, std::uint64_t id);

}  // namespace harvel::app
