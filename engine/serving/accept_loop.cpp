#include "engine/serving/accept_loop.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace harvel::engine::serving {

namespace {

// Errors of accept that say the listening socket itself is gone.
bool socket_gone(int error) { return error == EBADF || error == EINVAL || error == ENOTSOCK; }

// The loop whose connection this thread serves now, if any.
thread_local const AcceptLoop* serving_for = nullptr;

}  // namespace

AcceptLoop::AcceptLoop(SocketHandle listening, AcceptSetting setting, Serve serve, Failed failed)
    : setting_(std::move(setting)),
      serve_(std::move(serve)),
      listening_(listening.release()),
      pool_(setting_.places, setting_.connection_name) {
    thread_ = std::thread([this, failed = std::move(failed)] { run(failed); });
}

AcceptLoop::~AcceptLoop() {
    stop(false);
    join();
}

void AcceptLoop::stop(bool end_connections) {
    {
        std::lock_guard lock(lock_);
        if (end_connections) {
            for (const int socket : open_) ::shutdown(socket, SHUT_RDWR);
        }
        if (stopping_) return;
        stopping_ = true;
        if (!closed_) ::shutdown(listening_, SHUT_RDWR);
    }
    woken_.notify_all();
    pool_.close();
    std::unique_lock lock(lock_);
    woken_.wait(lock, [this] { return closed_; });
}

void AcceptLoop::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool AcceptLoop::runs_here() const {
    return serving_for == this || thread_.get_id() == std::this_thread::get_id();
}

bool AcceptLoop::idle() {
    std::lock_guard lock(lock_);
    return closed_ && open_.empty();
}

bool AcceptLoop::stopping() {
    std::lock_guard lock(lock_);
    return stopping_;
}

void AcceptLoop::run(const Failed& failed) {
    ::pthread_setname_np(::pthread_self(), setting_.thread_name.c_str());
    std::error_code why;
    if (!accept_loop(why) && failed) failed(why);
}

bool AcceptLoop::accept_loop(std::error_code& why) {
    const int listening = listening_;
    bool failed = false;
    while (pool_.take_place()) {
        pollfd one{listening, POLLIN, 0};
        ::poll(&one, 1, -1);
        if (stopping()) {
            pool_.give_back();
            break;
        }
        const int socket = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket >= 0) {
            {
                std::lock_guard lock(lock_);
                if (stopping_) {
                    ::close(socket);
                    pool_.give_back();
                    break;
                }
                open_.insert(socket);
            }
            pool_.run([this, socket] {
                serving_for = this;
                serve_(socket);
                serving_for = nullptr;
                std::lock_guard lock(lock_);
                open_.erase(socket);
                ::close(socket);
            });
            continue;
        }
        const int error = errno;
        pool_.give_back();
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) continue;
        if (socket_gone(error)) {
            failed = !stopping();
            why = std::error_code(error, std::system_category());
            break;
        }
        std::unique_lock lock(lock_);
        woken_.wait_for(lock, setting_.pause, [this] { return stopping_; });
    }
    {
        std::lock_guard lock(lock_);
        ::close(listening);
        listening_ = -1;
        closed_ = true;
    }
    woken_.notify_all();
    return !failed;
}

}  // namespace harvel::engine::serving
