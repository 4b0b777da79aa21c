// Crash reporting's set-up and senders in the application.

#include "app/crash/crash_reports.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/crash/freeze_watchdog.h"
#include "app/crash/install_kind.h"
#include "app/crash_log/crash_log.h"
#include "app/headless/build_info.h"
#include "crash/fatal.h"
#include "crash/frame_watch.h"
#include "crash/monitor_client.h"
#include "crash/monitor_link.h"
#include "crash/native_handler.h"
#include "crash/socket_name.h"
#include "logging/init_logging.h"
#include "logging/logger.h"
#include "platform/os_version.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view crash_target = "harvel::crash";
// Worker threads of the async runtime and of its blocking pool carry these names.
constexpr std::string_view runtime_thread_name = "qrv-runtime";
constexpr std::string_view blocking_thread_name = "qrv-blocking";

std::atomic<bool> closing_sent{false};
std::atomic<bool> panic_sent{false};
std::mutex stored_session_mutex;
std::optional<crash::Session> stored_session;
std::terminate_handler previous_terminate = nullptr;
// Last among the statics it uses, so that a link still being made when the
// process ends is joined before they go.
std::mutex link_thread_mutex;
std::jthread link_thread;

std::string program_path() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string thread_text() {
    char name[64] = {};
    if (::pthread_getname_np(::pthread_self(), name, sizeof name) == 0 && name[0] != '\0') {
        // The main thread carries the program's name (as far as the kernel
        // keeps it: 15 bytes) unless it was given one.
        if (::gettid() != ::getpid()) return name;
        if (std::string_view(name) != std::string_view(program_invocation_short_name).substr(0, 15)) return name;
    }
    return ::gettid() == ::getpid() ? "main" : "unnamed";
}

// The terminate handler in front of the crash log's: the exception's text
// reported, then the crash log written by the handler it wraps.
void on_terminate() {
    std::string message = "(a panic without a message)";
    if (const auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            message = error.what();
        } catch (...) {
        }
    }
    report_panic(message, throw_location().value_or("unknown"));
    crash::reset_abort_to_default();
    if (previous_terminate) previous_terminate();
    std::abort();
}

// crash::fatal's report: the panic, and the crash log the terminate
// handler would have written.
void report_fatal(std::string_view message, std::string_view location) {
    report_panic(message, location);
    write_crash_log(message, capture_backtrace());
}

// Once the monitor listens: the Session it is sent first, then the native
// handler, the crash log and the panic hook, as with a monitor from the start.
void link_monitor(const crash::SpawnedMonitor& spawned) {
    auto client = crash::await_crash_monitor(spawned);
    if (!client) return;
    // Telling the install kind reads dpkg's file lists: done here, off the
    // window's start, before the Session is first sent.
    const std::string install(install_label(install_kind()));
    {
        // Held while the link is made, so a renderer reported meanwhile is in
        // the Session sent here or sent again after it.
        const std::lock_guard lock(stored_session_mutex);
        if (stored_session && stored_session->install.empty()) stored_session->install = install;
        if (stored_session) client->send_session(*stored_session);
        crash::set_monitor_client(client);
    }
    if (!crash::attach_crash_handler(spawned.socket))
        logging::logger(crash_target)->warn("crash reports: native crashes won't be caught");
    install_crash_log();
    previous_terminate = std::set_terminate(on_terminate);
    crash::set_fatal_reporter(report_fatal);
    logging::logger(crash_target)->info("crash reports on");
}

}  // namespace

crash::Session build_session(std::string_view language, bool dark) {
    return crash::Session{.version = std::string(program_version),
                          .commit = std::string(build_commit()),
                          // The monitor's link fills it in (see link_monitor).
                          .install = "",
                          .os = "Linux",
                          .os_version = platform::os_version(),
                          .arch = "x86_64",
                          .language = std::string(language),
                          .dark = dark,
                          .pid = static_cast<std::uint32_t>(::getpid()),
                          .exe = program_path(),
                          .started = static_cast<std::int64_t>(std::time(nullptr)),
                          .renderer = "", .socket_note = ""};
}

void start_crash_reports(const std::filesystem::path& data_folder, crash::Session session,
                         bool started_with_session) {
    (void)crash::uptime_ms();  // the clocks' origin, unless read before
    crash::set_window_thread_id(static_cast<std::uint32_t>(::gettid()));
    const std::string program = program_path();
    if (program.empty()) return;
    auto spawned = crash::spawn_crash_monitor(program, data_folder);
    if (!spawned) return;
    // The window thread's stack stays for good, and so does this.
    static const crash::SignalStack window_thread_stack;
    if (const auto place = crash::chosen_crash_socket()) {
        for (const auto& reason : place->passed_over) {
            session.socket_note += (session.socket_note.empty() ? "" : "; ") + reason;
        }
    }
    {
        const std::lock_guard lock(stored_session_mutex);
        stored_session = std::move(session);
    }
    // Sends nothing until the link is made.
    start_freeze_watchdog(started_with_session);
    // The window does not wait for the monitor to listen; a crash before
    // the link is made is one without a monitor.
    const std::lock_guard lock(link_thread_mutex);
    try {
        link_thread = std::jthread([spawned = std::move(*spawned)] {
            ::pthread_setname_np(::pthread_self(), "crash link");
            link_monitor(spawned);
        });
    } catch (const std::system_error& failure) {
        logging::logger(crash_target)->warn("crash reports off: no thread to link the monitor: {}", failure.what());
    }
}

void await_crash_link() {
    const std::lock_guard lock(link_thread_mutex);
    if (link_thread.joinable()) link_thread.join();
}

void report_renderer(std::string_view renderer) {
    // Held while sending, so two Session sends never interleave; the link
    // is made under it too.
    const std::lock_guard lock(stored_session_mutex);
    const auto monitor = crash::monitor_client();
    if (!stored_session) return;
    stored_session->renderer = std::string(renderer);
    if (monitor) monitor->send_session(*stored_session);
}

void report_app_state(std::uint64_t downloads, std::uint64_t running, std::uint64_t queues,
                      std::vector<std::string> windows, float scale) {
    const auto monitor = crash::monitor_client();
    if (!monitor) return;
    monitor->send_app_state(crash::AppState{.downloads = downloads,
                                            .running = running,
                                            .queues = queues,
                                            .windows = std::move(windows),
                                            .scale = scale});
}

void notify_monitor_closing() {
    if (closing_sent.exchange(true)) return;
    await_crash_link();
    if (const auto monitor = crash::monitor_client()) {
        logging::logger(crash_target)->info("closing");
        monitor->send_closing();
    }
    logging::flush_log(1s);
}

void report_panic(std::string_view message, std::string_view location) {
    const std::string thread = thread_text();
    logging::logger(crash_target)->error("panic: {} at {} ({})", message, location, thread);
    logging::flush_log(1s);
    if (closing_sent.load() && (thread.starts_with(runtime_thread_name) || thread.starts_with(blocking_thread_name)))
        return;
    const auto monitor = crash::monitor_client();
    if (!monitor || panic_sent.exchange(true)) return;
    monitor->send_panic(crash::Panic{std::string(message), std::string(location), thread, capture_backtrace()});
    crash::write_crash_report_now();
}

}  // namespace harvel::app
