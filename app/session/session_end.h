#pragma once
// The end of the desktop session for a windowed run: the App stops its
// downloads and saves (a few seconds at most), the log says why, the crash
// monitor hears that the program closes, the log is flushed and the
// process ends with 0 at once, without the normal close path. SIGTERM and
// SIGHUP stand for the user signing out; logind's shutdown watch brings
// `ShutDown` later.

#include <string_view>

namespace harvel::app {

class App;

enum class SessionEndReason { ShutDown, SignOut };

std::string_view session_end_reason_name(SessionEndReason reason);

// What a signal asks of a windowed run: SIGINT is the user's quit (none
// here), SIGTERM and SIGHUP end the session.
enum class SignalAsk { Nothing, Quit, EndSession };
SignalAsk signal_ask(int signal_number);

// Called between frames, never while a frame holds the App. `app` may be
// null when the App is gone already.
[[noreturn]] void end_with_session(App* app, SessionEndReason reason);

}  // namespace harvel::app
