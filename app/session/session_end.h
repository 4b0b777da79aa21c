#pragma once
// The end of the desktop session for a windowed run: the App stops its
// downloads and saves (a few seconds at most), the log says why, the crash
// monitor hears that the program closes, the log is flushed and the
// process ends at once, without the normal close path: with 0, or with 1
// when the list could not be saved (told on standard error). SIGTERM and
// SIGHUP stand for the user signing out; logind's shutdown watch brings
// `ShutDown` later.

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace harvel::app {

class App;

enum class SessionEndReason { ShutDown, SignOut };

std::string_view session_end_reason_name(SessionEndReason reason);

// The one handler that ends the program with the session: stored by the
// windowed start, taken out of its slot before it runs, so it runs once
// whichever end comes first. Window thread only.
class SessionEndSlot {
public:
    using Handler = std::function<void(SessionEndReason)>;
    void set(Handler handler) { handler_ = std::move(handler); }
    std::optional<Handler> take() { return std::exchange(handler_, std::nullopt); }

private:
    std::optional<Handler> handler_;
};

// An end of the session heard off the window thread (logind's shutdown),
// for the window thread to act on between frames, once.
class SessionEndNotice {
public:
    void announce(SessionEndReason reason);
    std::optional<SessionEndReason> take();

private:
    std::mutex mutex_;
    std::optional<SessionEndReason> reason_;
};

// How long an announcer holds the system back for the App's end of the
// session (which gives its savers 4 s), after which it lets go anyway.
inline constexpr std::chrono::seconds session_end_hold{5};

// What a signal asks of a windowed run: SIGINT is the user's quit (none
// here), SIGTERM and SIGHUP end the session.
enum class SignalAsk { Nothing, Quit, EndSession };
SignalAsk signal_ask(int signal_number);

// Called between frames, never while a frame holds the App. `app` may be
// null when the App is gone already.
[[noreturn]] void end_with_session(App* app, SessionEndReason reason);
// The same when the X server went away, with exit status 1 and the reason.
[[noreturn]] void end_with_lost_display(App* app);

}  // namespace harvel::app
