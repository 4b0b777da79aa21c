/*
 * Carries a run without a window from its options to its exit code. run first settles the data
 * folder and takes its lock, then starts the instance, lays this run's own settings over the
 * loaded ones and joins signals and requests to one shared StopState. run_loop then takes turns
 * between the App's work and a sleep in the WakeChannel until the state or the App asks for the
 * end. A failure before the loop prints its reason and returns 1; after the loop, the result of
 * the last save decides the code.
 */
#include "app/headless/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/answers/answer_step.h"
#include "app/core/app.h"
#include "app/core/frame_context.h"
#include "app/headless/options.h"
#include "app/headless/settings_overrides.h"
#include "app/headless/stop_signals.h"
#include "app/headless/wake_channel.h"
#include "app/helpers/update_leftovers.h"
#include "app/made/process_values.h"
#include "app/remote/remote_link.h"
#include "app/session/list_not_saved.h"
#include "app/start/instance_start.h"
#include "app/wake/wake.h"
#include "cli/automation_commands.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ipc/answers/answer_reading.h"
#include "ipc/data_dir.h"
#include "ipc/data_files.h"
#include "ipc/instance_lock.h"
#include "logging/logger.h"
#include "model/remote/remote_settings.h"
#include "model/store/store.h"

namespace harvel::app::headless {
namespace {

constexpr int cannot_start = 1;
constexpr int stopped = 0;
constexpr int list_not_saved = 1;
// The bounds of the sleep between two turns. The lower one keeps short frame delays from making
// the loop spin, and the upper one makes it look at the stop flag at least about once a second; a
// wake ends either sooner.
constexpr std::chrono::milliseconds shortest_wait{100};
constexpr std::chrono::milliseconds longest_wait{1000};

// Returns the exit code so that run can print its reason and leave in one statement.
int fail(std::string_view text) {
    std::fputs((std::string(text) + "\n").c_str(), stderr);
    return cannot_start;
}

// The template is translated here, so callers pass the untranslated text. It needs the places
// {path}, {error} and {hint}; the hint is empty unless the error is a denied permission.
std::string folder_failure(std::string_view template_text, const std::filesystem::path& folder,
                           const std::error_code& error) {
    return i18n::format_named(i18n::tr(template_text), {{"path", folder.string()},
                                                        {"error", error.message()},
                                                        {"hint", ownership_hint(error)}});
}

// Made with its parents, then a file written in it and removed again: a
// folder that only looks usable fails here, not at the first download.
std::optional<std::error_code> check_downloads_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is no error for create_directories, so this stops only when the
    // path can't be made or isn't a folder.
    if (error) return error;
    const auto probe = folder / (".qrv-write-test-" + std::to_string(::getpid()));
    // O_EXCL makes the open fail when the name is already there, so no existing file is touched,
    // and O_NOFOLLOW refuses a symbolic link. The process id in the name keeps two processes from
    // meeting on one probe.
    const int handle = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) return std::error_code(errno, std::generic_category());
    ::close(handle);
    // A folder where files can be made but not removed counts as unusable too.
    if (::unlink(probe.c_str()) != 0) return std::error_code(errno, std::generic_category());
    return std::nullopt;
}

// Only the word "off" in any case counts: "OFF" switches the remote off, while an unset or empty
// variable, or "0", leaves it on.
bool remote_switched_off() {
    const char* value = std::getenv("QRV_REMOTE");
    if (!value) return false;
    std::string lowered(value);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered == "off";
}

// `/exit` stops the loop here; every other request goes on to `next`.
RequestHandler stopping_on_exit(std::shared_ptr<StopState> state, RequestHandler next) {
    return [state = std::move(state), next = std::move(next)](App& app, ipc::QueuedRequest queued) {
        if (queued.request.exit) {
            // The reply goes out before the flag is set, while the loop that serves the request is
            // still running. A request that nobody waits on has no reply to send to.
            if (queued.reply) queued.reply->send("ok");
            state->stop = true;
            return;
        }
        // An empty handler can't be called, so the request is logged and dropped instead.
        if (next) {
            next(app, std::move(queued));
        } else {
            logging::logger("harvel::headless")->debug("a request came before anything could carry it out");
        }
    };
}

void say(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

// A new code with its QR picture while no device is paired; later codes
// come from `harvel-cli pair`.
void print_pairing_text(App& app) {
    // An answer that can't be read as a pairing code prints nothing; the run goes on without the
    // text.
    const auto answer = ipc::read_pair_answer(app.answer_pairing());
    if (!answer) return;
    const auto [first, rest] = cli::code_groups(answer->code);
    say(i18n::format_named(
        i18n::tr("No device is paired yet. Open the address (or scan this) and enter the code {first} {rest} (it "
                 "works for {minutes} minutes; `harvel-cli pair` shows a new one):"),
        {{"first", std::string(first)},
         {"rest", std::string(rest)},
         {"minutes", i18n::format_integer(answer->minutes)}}));
    say(answer->qr);
}

void print_remote_state(App& app) {
    // A missing remote is treated as off. That lets the listening branch below use app.remote
    // without a null test.
    const auto status = app.remote ? app.remote->status() : remote::RemoteStatus(remote::StatusOff{});
    if (std::holds_alternative<remote::StatusOff>(status)) {
        say(i18n::tr("The remote control is off (QRV_REMOTE=off)."));
    } else if (std::holds_alternative<remote::Listening>(status)) {
        std::string addresses;
        for (const std::string& address : remote_page_addresses(app.remote.get())) {
            // The separator goes before each address except the first, so the line has no spaces
            // left over at its end.
            addresses += (addresses.empty() ? "" : "  ") + address;
        }
        say(i18n::format_named(i18n::tr("The remote control listens at: {addresses}"), {{"addresses", addresses}}));
        if (auto fingerprint = app.remote->fingerprint()) {
            say(i18n::format_named(i18n::tr("Its certificate's SHA-256 fingerprint: {fingerprint}"),
                                   {{"fingerprint", *fingerprint}}));
        }
        // Asks for a pairing code only when no device is paired, so a restart with paired devices
        // shows none.
        if (app.remote->devices().empty()) print_pairing_text(app);
    } else if (std::holds_alternative<remote::NoAddress>(status)) {
        say(i18n::tr("The remote control has no local network address to listen on yet; it starts when one comes "
                     "(--listen chooses one)."));
    } else if (const auto* in_use = std::get_if<remote::PortInUse>(&status)) {
        say(i18n::format_named(
            i18n::tr("The port {port} is used by another program: choose another with --port."),
            {{"port", i18n::ui_digits(std::to_string(in_use->port))}}));
    } else if (const auto* failed = std::get_if<remote::Failed>(&status)) {
        say(i18n::format_named(i18n::tr("The remote control could not start: {error}"), {{"error", failed->text}}));
    }
    // Standard output is buffered in blocks when it is a pipe or a file; without the flush these
    // lines could stay unseen until the process ends.
    std::fflush(stdout);
}

// Without a window no notice shows what loading set aside (a list read from
// a backup, rows kept as text): each line goes to standard error and the log.
void tell_load_report(const std::optional<std::string>& report) {
    if (!report) return;
    std::string_view rest = *report;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // For a last line without a line break, `end` is npos and substr takes all that is left;
        // the break below then ends the loop before `end + 1` is used.
        const std::string_view line = rest.substr(0, end);
        // Blank lines are passed over: "a\n\nb" tells two lines, a and b.
        if (!trimmed_text(line).empty()) {
            logging::logger("harvel::headless")->warn("list: {}", line);
            std::fputs((std::string(line) + "\n").c_str(), stderr);
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::fflush(stderr);
}

// Each turn works first, then takes the delay the frame asked for, looks for a stop and sleeps.
// The first turn also prints the remote's state, after run_command, so that it shows what that
// turn's work has led to.
void run_loop(App& app, HeadlessContext& ctx, WakeChannel& wake, const StopState& state) {
    for (bool first = true;; first = false) {
        app.run_command();
        const auto delay = ctx.take_shortest().value_or(longest_wait);
        if (first) print_remote_state(app);
        // A stop that comes just after this test is not slept through: the signal watch sets the
        // flag before it wakes, and the channel keeps the wake until the wait takes it.
        if (state.stop || app.quitting) return;
        // A delay of 16 ms waits 100 ms and one of 5 s waits 1 s; with no delay asked for, the
        // wait is also 1 s.
        wake.wait_for(std::clamp(delay, shortest_wait, longest_wait));
    }
}

// The stop's line: the list is saved only when its last save reached the
// disk; otherwise what is on the disk instead, and exit status 1.
int tell_stop(const std::expected<void, ListNotSaved>& ended) {
    // Needs the result of end_session, since only that tells whether the last save worked. The
    // text and the exit code follow from the same value, so a script and a reader are told the
    // same.
    auto log = logging::logger("harvel::headless");
    if (ended) {
        log->info("stopping: the list is saved");
        std::fputs((i18n::tr("Stopping: the list is saved.") + "\n").c_str(), stdout);
        std::fflush(stdout);
        return stopped;
    }
    log->warn("stopping: the list could not be saved: {}", ended.error().error);
    std::fputs(list_not_saved_text(ended.error(), true).c_str(), stderr);
    std::fflush(stderr);
    return list_not_saved;
}

}  // namespace

// The order matters up to the loop: the folder is chosen and made before its lock is taken, and
// the lock is held before leftovers are cleaned up and the instance is started in that folder.
// `lock` is a local declared ahead of the app, so it outlives the app and is let go only when run
// returns.
int run(std::span<const std::string> arguments) {
    // Must come before data_dir is asked, which would otherwise answer without the folder given by
    // --data.
    if (auto data = option_value(arguments, "data", "QRV_DATA_DIR")) ipc::set_data_dir(*data);
    const auto folder = ipc::data_dir();
    if (!folder) return fail(i18n::tr("No data folder: give one with --data <folder>."));
    if (auto made = ipc::create_private_folders(*folder); !made) {
        return fail(folder_failure("The data folder {path} can't be used: {error}{hint}", *folder, made.error().code));
    }
    auto lock = ipc::acquire_instance_lock_in(*folder);
    // A held lock gets its own message, because the folder is fine and another process is using
    // it; other errors are told below with the lock file's name.
    if (!lock && lock.error().held()) {
        return fail(i18n::format_named(i18n::tr("Another Harvel uses the data folder {path}."),
                                       {{"path", folder->string()}}));
    }
    if (!lock) {
        const std::error_code& error = lock.error().error;
        return fail(i18n::format_named(i18n::tr("The data folder {path} can't be used: {error}{hint}"),
                                       {{"path", folder->string()},
                                        {"error", std::string(ipc::lock_file_name) + ": " + error.message()},
                                        {"hint", ownership_hint(error)}}));
    }
    cleanup_after_update(*folder);
    auto started = start_instance(*folder, " without a window", std::nullopt);
    if (started.channel_failure) return fail(*started.channel_failure);
    auto wake_channel = std::make_shared<WakeChannel>();
    // The channel is put in the handle before the signal watch and the app are given `wake`.
    started.wake_handle->fill(wake_channel);
    const WakeFunction wake = started.wake;
    auto& runtime = started.runtime;
    auto list = std::move(started.list);
    tell_load_report(list.report);
    // Taken before anything is overridden: this copy is what settings_to_store puts back at each
    // save.
    const SettingsOverrides loaded = SettingsOverrides::of(list.settings);
    // Starts from the loaded values, so an option that isn't given keeps what the list has, such
    // as its port.
    SettingsOverrides wanted_here = loaded;
    // The loaded value doesn't count here: the remote is on for this run unless QRV_REMOTE
    // switches it off.
    wanted_here.remote_on = !remote_switched_off();
    if (auto port = option_value(arguments, "port", "QRV_REMOTE_PORT")) {
        const auto parsed = parse_port(*port);
        // A wrong port ends the start; falling back to the loaded one would listen where the user
        // didn't ask.
        if (!parsed) return fail(i18n::format_named(i18n::tr("Not a port: {value}"), {{"value", *port}}));
        wanted_here.remote_port = *parsed;
    }
    if (auto listen = option_value(arguments, "listen", "QRV_REMOTE_LISTEN")) {
        wanted_here.remote_listen = std::string(trimmed_text(*listen));
    }
    // There is no window to ask a question or show a dialog in, so these three are fixed whatever
    // was loaded.
    wanted_here.language_asked = true;
    wanted_here.show_start_dialog = false;
    wanted_here.show_complete = false;
    wanted_here.apply_to(list.settings);

    // The hosts are given to the model directly and are not one of the overridden settings, so
    // nothing has to be put back for them when settings are stored.
    if (auto hosts = option_value(arguments, "hosts", "QRV_REMOTE_HOSTS")) model::set_fixed_remote_hosts(*hosts);
    std::optional<std::filesystem::path> downloads;
    if (auto given = option_value(arguments, "downloads", "QRV_DOWNLOADS")) {
        // Made absolute before the check, so the probe, the message and the app all use the same
        // path.
        downloads = ipc::make_absolute(*given);
        if (auto failed = check_downloads_folder(*downloads)) {
            return fail(folder_failure("The downloads folder {path} can't be used: {error}{hint}", *downloads,
                                       *failed));
        }
    }

    auto state = std::make_shared<StopState>();
    // Watched before the app is made: a signal that comes meanwhile stays in the state, and
    // run_loop leaves in its first turn.
    watch_stop_signals(runtime->context(), state, wake);
    auto ctx = std::make_shared<HeadlessContext>();
    AppLinks links{.runtime = runtime->executor(), .ctx = ctx, .requests = std::move(started.receiver)};
    links.has_window = false;
    links.wake = wake.as_callable();
    links.remote_requests = started.requests;
    // Requests that wait for a reply get their answers; the others become
    // downloads as the window-less mode adds them.
    auto desk = std::make_shared<AnswerDesk>(runtime->executor());
    RequestHandler add = [](App& app, ipc::QueuedRequest queued) { app.apply_queued(std::move(queued)); };
    // A request passes through three steps: an exit is taken out first, the answer desk sees the
    // rest, and `add` is the handler behind it.
    links.on_request = stopping_on_exit(state, answering(std::move(desk), std::move(add)));
    auto app = App::into_windowless(App::create(std::move(links), std::move(list)), downloads);
    app->engine_runtime = runtime;
    // Example: the list has port 9000 and the run was given --port 9100. The live settings say
    // 9100, but the copy to be stored gets 9000 back. The same holds for a change made to any of
    // the six during the run; other settings are stored as they are now.
    app->settings_to_store = [loaded](const model::Settings& live) {
        model::Settings stored = live;
        loaded.apply_to(stored);
        return stored;
    };

    run_loop(*app, *ctx, *wake_channel, *state);

    // The session ends while the app still exists, and its result is told before anything is taken
    // down.
    const int code = tell_stop(app->end_session());
    // The app goes first because it holds the context and a share of the runtime in
    // engine_runtime; the runtime is let go last.
    app.reset();
    ctx.reset();
    state.reset();
    runtime.reset();
    return code;
}

}  // namespace harvel::app::headless
