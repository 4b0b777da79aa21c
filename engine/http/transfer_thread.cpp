// The thread's loop (commands, curl's timer, a round's finished, touched and
// silent transfers, a wait on the epoll set up to the nearest deadline) and
// the multi's close-on-exec fix-up.

#include "engine/http/transfer_thread.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/http/curl_global.h"

namespace harvel::engine {
namespace {

// With no deadline pending the thread still looks at every transfer now and
// then; curl's own timers shorten the wait further. Without a transfer
// nothing needs looking at: a command wakes the wait.
constexpr std::chrono::milliseconds idle_scan{1000};
constexpr std::chrono::milliseconds empty_scan{30'000};
// The least time between two looks at every transfer: each look costs what
// all the running transfers do, and the nearest deadline among hundreds is
// always close. A partly filled block waits 100 ms for its hand-over and a
// silent transfer seconds, so a few milliseconds later changes nothing.
constexpr std::chrono::milliseconds least_scan_gap{5};
// Events taken from the epoll set at once; more wait for the next turn.
constexpr int events_at_once = 256;

int curl_events(std::uint32_t events) {
    int bits = 0;
    if ((events & EPOLLIN) != 0) bits |= CURL_CSELECT_IN;
    if ((events & EPOLLOUT) != 0) bits |= CURL_CSELECT_OUT;
    if ((events & (EPOLLERR | EPOLLHUP)) != 0) bits |= CURL_CSELECT_ERR;
    return bits;
}

std::set<int> open_descriptors() {
    std::set<int> open;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return open;
    // The listing's own descriptor is closed again at once: curl may get it.
    const int listing = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd != listing) open.insert(fd);
    }
    ::closedir(folder);
    return open;
}

// curl 7.88 makes the multi handle's wake-up socket pair without
// SOCK_CLOEXEC, and offers no way to reach it: whatever appeared while the
// handle was made is marked here. Marking a descriptor another thread
// opened meanwhile does no harm, since every descriptor should be.
void close_on_exec_since(const std::set<int>& before) {
    for (const int fd : open_descriptors()) {
        if (before.contains(fd)) continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

}  // namespace

std::optional<Transfer::Clock::time_point> Transfer::rerun_at() const { return std::nullopt; }

std::optional<Transfer::Clock::time_point> Transfer::after_round_at() const { return std::nullopt; }

TransferThread& TransferThread::instance() {
    static TransferThread thread("qrv-transfer", Driving::by_socket);
    return thread;
}

TransferThread& TransferThread::ftp_instance() {
    static TransferThread thread("qrv-ftp", Driving::by_poll);
    return thread;
}

TransferThread::TransferThread(const char* name, Driving driving)
    : name_(name), driving_(driving) {
    ensure_curl_initialized();
    const std::set<int> before = open_descriptors();
    multi_ = curl_multi_init();
    close_on_exec_since(before);
    // Every worker gets a connection of its own: no HTTP/2 multiplexing,
    // so one stalled or paused stream never holds up another download.
    curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_NOTHING));
    if (driving_ == Driving::by_poll) {
        thread_ = std::thread([this] { run(); });
        return;
    }
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &TransferThread::on_socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &TransferThread::on_timer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_fd_ < 0) std::abort();  // out of descriptors at start-up
    epoll_event wake_event{};
    wake_event.events = EPOLLIN;
    wake_event.data.fd = wake_fd_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_fd_, &wake_event);
    thread_ = std::thread([this] { run(); });
}

TransferThread::~TransferThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    // Commands posted after the thread's last turn (a client's share clean-up
    // among them) still run, and so do those the dropped transfers post:
    // otherwise a share handle still in use at exit would never be freed.
    drain_commands();
    // Taken out of the map before they go: a Transfer whose last owner is
    // the map frees its handle in its destructor, and that calls remove().
    auto dropped = std::move(transfers_);
    transfers_.clear();
    for (auto& [easy, transfer] : dropped) curl_multi_remove_handle(multi_, easy);
    dropped.clear();
    drain_commands();
    curl_multi_cleanup(multi_);
    if (wake_fd_ >= 0) ::close(wake_fd_);
    if (epoll_ >= 0) ::close(epoll_);
}

void TransferThread::post(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    // One write wakes the thread for every command posted before it runs them.
    if (!wake_pending_.exchange(true, std::memory_order_acq_rel)) wake();
}

void TransferThread::wake() {
    if (driving_ == Driving::by_poll) {
        curl_multi_wakeup(multi_);
        return;
    }
    const std::uint64_t one = 1;
    // A full counter (never, in practice) already wakes the thread.
    [[maybe_unused]] const auto written = ::write(wake_fd_, &one, sizeof one);
}

bool TransferThread::add(CURL* easy, std::shared_ptr<Transfer> transfer) {
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) return false;
    transfers_.emplace(easy, std::move(transfer));
    return true;
}

void TransferThread::remove(CURL* easy) {
    const auto found = transfers_.find(easy);
    if (found == transfers_.end()) return;
    curl_multi_remove_handle(multi_, easy);
    // The caller may be a method of this very Transfer: its owner keeps it
    // alive until the call returns (see finish_done_transfers).
    transfers_.erase(found);
}

void TransferThread::touched(CURL* easy, Transfer& transfer) {
    if (transfer.touched_) return;
    transfer.touched_ = true;
    touched_.push_back(easy);
}

void TransferThread::run() {
    pthread_setname_np(pthread_self(), name_);
    for (;;) {
        // Cleared before the commands are taken: one posted from here on
        // wakes the wait below again.
        wake_pending_.store(false, std::memory_order_release);
        run_commands();
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        if (driving_ == Driving::by_poll) {
            poll_sockets();
            continue;
        }
        run_curl_timer();
        finish_round();
        wait_for_sockets();
        finish_round();
    }
}

void TransferThread::poll_sockets() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    finish_round();
    curl_multi_poll(multi_, nullptr, 0, wait_ms(), nullptr);
}

void TransferThread::wait_for_sockets() {
    std::array<epoll_event, events_at_once> events;
    const int ready = ::epoll_wait(epoll_, events.data(), events_at_once, wait_ms());
    for (int i = 0; i < ready; ++i) {
        const int fd = events[i].data.fd;
        if (fd == wake_fd_) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wake_fd_, &count, sizeof count);
            continue;
        }
        int running = 0;
        curl_multi_socket_action(multi_, fd, curl_events(events[i].events), &running);
    }
}

void TransferThread::run_curl_timer() {
    if (!curl_timer_at_ || *curl_timer_at_ > Clock::now()) return;
    // Cleared first: curl sets its next timer from inside the call.
    curl_timer_at_.reset();
    int running = 0;
    curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
}

void TransferThread::finish_round() {
    const auto now = Clock::now();
    finish_touched_transfers(now);
    finish_done_transfers();
    if (now >= scan_at_) scan_transfers(now);
}

void TransferThread::finish_touched_transfers(Clock::time_point now) {
    std::vector<CURL*> touched;
    touched.swap(touched_);
    for (CURL* easy : touched) {
        const auto found = transfers_.find(easy);
        if (found == transfers_.end()) continue;
        Transfer& transfer = *found->second;
        transfer.touched_ = false;
        transfer.after_round();
        // A callback may have brought a deadline nearer than the next look.
        for (const auto at : {transfer.deadline(), transfer.rerun_at(), transfer.after_round_at()}) {
            if (at) move_scan_to(*at, now);
        }
    }
}

void TransferThread::run_commands() {
    std::deque<Command> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(commands_);
    }
    // Outside the lock: a command may post further commands.
    for (Command& command : batch) command();
}

void TransferThread::drain_commands() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (commands_.empty()) return;
        }
        run_commands();
    }
}

void TransferThread::finish_done_transfers() {
    std::vector<std::pair<std::shared_ptr<Transfer>, CURLcode>> done;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto found = transfers_.find(message->easy_handle);
        if (found != transfers_.end()) done.emplace_back(found->second, message->data.result);
    }
    for (auto& [transfer, result] : done) transfer->on_done(result);
}

void TransferThread::scan_transfers(Clock::time_point now) {
    scan_at_ = now + (transfers_.empty() ? empty_scan : idle_scan);
    // A transfer that needs curl run though its sockets are quiet (an FTP
    // login between its commands) has it run for every transfer: rare, and
    // curl offers no way to run one handle alone.
    bool rerun = false;  // a polled multi has just run every handle anyway
    for (const auto& [easy, transfer] : transfers_) {
        const auto at = transfer->rerun_at();
        rerun = rerun || (at && *at <= now);
    }
    if (rerun) {
        int running = 0;
        curl_multi_perform(multi_, &running);
    }
    std::vector<std::shared_ptr<Transfer>> silent;
    for (const auto& [easy, transfer] : transfers_) {
        transfer->touched_ = false;
        transfer->after_round();
        const auto deadline = transfer->deadline();
        if (deadline && *deadline <= now) silent.push_back(transfer);
        for (const auto at : {deadline, transfer->rerun_at(), transfer->after_round_at()}) {
            if (at) move_scan_to(*at, now);
        }
    }
    for (const auto& transfer : silent) transfer->on_deadline();
    finish_done_transfers();
}

void TransferThread::move_scan_to(Clock::time_point at, Clock::time_point now) {
    scan_at_ = std::min(scan_at_, std::max(at, now + least_scan_gap));
}

int TransferThread::wait_ms() const {
    auto until = scan_at_;
    if (curl_timer_at_) until = std::min(until, *curl_timer_at_);
    // Commands and callbacks of this turn may have left a transfer touched.
    if (!touched_.empty()) return 0;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::max(left, std::chrono::milliseconds(0)).count());
}

int TransferThread::on_socket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    const int epoll = static_cast<TransferThread*>(self)->epoll_;
    if (what == CURL_POLL_REMOVE) {
        // curl may already have closed it, which took it out of the set.
        ::epoll_ctl(epoll, EPOLL_CTL_DEL, socket, nullptr);
        return 0;
    }
    epoll_event event{};
    event.data.fd = socket;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) event.events |= EPOLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) event.events |= EPOLLOUT;
    if (::epoll_ctl(epoll, EPOLL_CTL_MOD, socket, &event) != 0) {
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, socket, &event);
    }
    return 0;
}

int TransferThread::on_timer(CURLM*, long timeout_ms, void* self) {
    auto& thread = *static_cast<TransferThread*>(self);
    if (timeout_ms < 0) {
        thread.curl_timer_at_.reset();
    } else {
        thread.curl_timer_at_ = Clock::now() + std::chrono::milliseconds(timeout_ms);
    }
    return 0;
}

}  // namespace harvel::engine
