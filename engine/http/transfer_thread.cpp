// The thread's loop (commands, curl's turn, finished and silent transfers, a
// poll up to the nearest deadline) and the multi's close-on-exec fix-up.

#include "engine/http/transfer_thread.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/http/curl_global.h"

namespace harvel::engine {
namespace {

// With no deadline pending the thread still wakes now and then; curl's own
// timers shorten the wait further (curl_multi_poll honours them). Without a
// transfer nothing needs looking at: a command wakes the poll.
constexpr int idle_poll_ms = 1000;
constexpr int empty_poll_ms = 30'000;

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

TransferThread& TransferThread::instance() {
    static TransferThread thread("qrv-transfer");
    return thread;
}

TransferThread& TransferThread::ftp_instance() {
    static TransferThread thread("qrv-ftp");
    return thread;
}

TransferThread::TransferThread(const char* name) : name_(name) {
    ensure_curl_initialized();
    const std::set<int> before = open_descriptors();
    multi_ = curl_multi_init();
    close_on_exec_since(before);
    // Every worker gets a connection of its own: no HTTP/2 multiplexing,
    // so one stalled or paused stream never holds up another download.
    curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_NOTHING));
    thread_ = std::thread([this] { run(); });
}

TransferThread::~TransferThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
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
}

void TransferThread::post(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(multi_);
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

void TransferThread::run() {
    pthread_setname_np(pthread_self(), name_);
    for (;;) {
        run_commands();
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        int running = 0;
        curl_multi_perform(multi_, &running);
        for (auto& [easy, transfer] : transfers_) transfer->after_round();
        finish_done_transfers();
        end_silent_transfers();
        curl_multi_poll(multi_, nullptr, 0, poll_timeout_ms(), nullptr);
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

void TransferThread::end_silent_transfers() {
    const auto now = Transfer::Clock::now();
    std::vector<std::shared_ptr<Transfer>> silent;
    for (const auto& [easy, transfer] : transfers_) {
        const auto deadline = transfer->deadline();
        if (deadline && *deadline <= now) silent.push_back(transfer);
    }
    for (const auto& transfer : silent) transfer->on_deadline();
}

int TransferThread::poll_timeout_ms() const {
    auto wait = std::chrono::milliseconds(transfers_.empty() ? empty_poll_ms : idle_poll_ms);
    const auto now = Transfer::Clock::now();
    for (const auto& [easy, transfer] : transfers_) {
        for (const auto at : {transfer->deadline(), transfer->rerun_at()}) {
            if (!at) continue;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*at - now);
            wait = std::clamp(left, std::chrono::milliseconds(0), wait);
        }
    }
    return static_cast<int>(wait.count());
}

}  // namespace harvel::engine
