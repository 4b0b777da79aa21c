// The signal handler and the requested dump. Inside the handler only
// async-signal-safe calls run: sendmsg, recv, sigaction, raise, gettid.

#include "crash/native_handler.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "crash/frames.h"
#include "crash/minidump/crash_block.h"
#include "crash/monitor_client.h"
#include "logging/logger.h"

namespace harvel::crash {
namespace {

constexpr std::array handled_signals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::size_t signal_stack_size = 64 * 1024;

std::atomic<bool> attached{false};
// Guards the one crash_block and the one socket, which the signal handler and
// write_crash_report_now() share.
std::atomic<bool> dump_in_progress{false};
int monitor_socket = -1;
minidump::CrashBlock crash_block;

// The request and its answer, with nothing allocated.
bool ask_for_dump(std::uint32_t code) {
    // The monitor is sent the block's address in this process, not its contents, so the block must
    // stay unchanged until the answer is in.
    const CrashContext context{.exception_pointers = reinterpret_cast<std::uint64_t>(&crash_block),
                               .process_id = static_cast<std::uint32_t>(::getpid()),
                               .thread_id = static_cast<std::uint32_t>(::gettid()),
                               .exception_code = code};
    const CrashContextBytes body = encode_crash_context(context);
    if (!send_frame(monitor_socket, static_cast<std::uint32_t>(FrameKind::DumpRequest),
                    std::string_view(body.data(), body.size())))
        return false;
    return read_answer(monitor_socket).kind == static_cast<std::uint32_t>(FrameKind::DumpDone);
}

void on_fatal_signal(int signal_number, siginfo_t* info, void* context) {
    // A signal that lands while a dump is under way skips the dump and goes straight to the
    // default action. The flag stays set here, as the process is about to end.
    if (!dump_in_progress.exchange(true)) {
        std::memcpy(&crash_block.info, info, sizeof crash_block.info);
        std::memcpy(&crash_block.context, context, sizeof crash_block.context);
        ask_for_dump(static_cast<std::uint32_t>(signal_number));
    }
    // Blocked while this handler runs, the signal lands as it returns.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal_number, &fallback, nullptr);
    ::raise(signal_number);
}

}  // namespace

SignalStack::SignalStack() {
    stack_t current{};
    // The thread's existing stack is kept; memory_ stays null, so the destructor leaves that stack
    // alone.
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    void* memory = ::mmap(nullptr, signal_stack_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = signal_stack_size;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, signal_stack_size);
        return;
    }
    memory_ = memory;
}

SignalStack::~SignalStack() {
    if (memory_ == nullptr) return;
    stack_t off{};
    // Switched off before the memory is unmapped, or the kernel would still deliver signals onto
    // it.
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(memory_, signal_stack_size);
}

bool attach_crash_handler(const std::filesystem::path& socket) {
    // Claims the handler before connecting, so two threads cannot both attach; a failed connection
    // gives the claim back and a later call may try again.
    if (attached.exchange(true)) return false;
    const auto connected = connect_monitor_socket(socket);
    if (!connected) {
        logging::logger("harvel::crash")->warn("crash handler not attached: {}", connected.error());
        attached = false;
        return false;
    }
    // Stored before the handlers go in, since a signal may need the socket as soon as the first
    // one is installed.
    monitor_socket = *connected;
    struct sigaction action{};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : handled_signals) ::sigaction(signal_number, &action, nullptr);
    return true;
}

bool write_crash_report_now() {
    // The exchange comes last: a call refused for want of a handler must not leave
    // dump_in_progress set, which would block later dumps.
    if (!attached || monitor_socket < 0 || dump_in_progress.exchange(true)) return false;
    // No signal stands behind this dump, so the siginfo is blank and getcontext() supplies the
    // registers.
    std::memset(&crash_block.info, 0, sizeof crash_block.info);
    ::getcontext(&crash_block.context);
    const bool answered = ask_for_dump(simulated_exception_code);
    // Unlike after a fatal signal, the process goes on and may need another dump.
    dump_in_progress = false;
    return answered;
}

void reset_abort_to_default() {
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGABRT, &fallback, nullptr);
}

}  // namespace harvel::crash
