// The dump server's handler and its loop over the listening socket and its
// clients, one frame at a time on one thread.

#include "crash/dump_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "crash/frames.h"
#include "crash/minidump/writer.h"
#include "logging/logger.h"

namespace harvel::crash {
namespace {

constexpr std::string_view monitor_target = "qrv_crash::monitor";

std::string system_error_text(int error) { return std::strerror(error); }

// Returns a listening descriptor that the caller must close. bind fails with EADDRINUSE when
// something already stands at the path, so run_dump_server clears an old socket away first.
std::expected<int, std::string> listen_on(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // sun_path must hold the text and its terminator: with its 108 bytes on Linux, a path of 107
    // bytes fits and one of 108 is turned down. The copy below takes the terminator along.
    if (text.size() >= sizeof address.sun_path) return std::unexpected(std::string("the socket path is too long"));
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(system_error_text(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        // The text is built before close(), which may overwrite errno.
        const std::string error = "cannot listen on " + text + ": " + system_error_text(errno);
        ::close(fd);
        return std::unexpected(error);
    }
    return fd;
}

// Our uid and the parent's process: anyone else is no client of ours.
bool is_the_application(int client, pid_t parent) {
    // The kernel fills in these credentials from the time of the connection, so they do not rest
    // on anything the client sends. When they cannot be read, the client is refused.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::getuid() && peer.pid == parent;
}

// Borrows the listener, which run_dump_server closes, and owns the accepted clients, which
// drop_client closes. Everything runs on the thread that calls run(), so clients_ needs no lock.
class DumpServer {
public:
    DumpServer(int listener, pid_t parent, MonitorHandler& handler)
        : listener_(listener), parent_(parent), handler_(handler) {}

    std::optional<std::string> run() {
        for (;;) {
            // Built anew on each pass, since accepting and dropping change clients_. The loop
            // below walks this copy, so a drop does not disturb it, and a client accepted now is
            // first polled on the next pass.
            std::vector<pollfd> watched{{listener_, POLLIN, 0}};
            for (const int client : clients_) watched.push_back({client, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return "the dump server failed: " + system_error_text(errno);
            }
            if (watched[0].revents & POLLIN) accept_client();
            for (std::size_t i = 1; i < watched.size(); ++i) {
                // Hang-ups and errors count as well as input: serve_frame then fails to receive,
                // and the client is dropped.
                if (watched[i].revents == 0) continue;
                // drop_client runs only when serve_frame returns false. Ending the server takes
                // the loss of a client, so it waits without limit for the first one.
                if (!serve_frame(watched[i].fd) && !drop_client(watched[i].fd)) return std::nullopt;
            }
        }
    }

private:
    void accept_client() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        if (!is_the_application(client, parent_)) {
            logging::logger(monitor_target)->warn("crash monitor: a client that is not process {} refused", parent_);
            ::close(client);
            return;
        }
        clients_.push_back(client);
    }

    // False when the client is gone.
    bool serve_frame(int client) {
        auto frame = receive_frame(client);
        if (!frame) return false;
        // A frame without its body is passed over with no answer, and its client stays connected.
        if (frame->body_dropped) return true;
        switch (frame->kind) {
            case static_cast<std::uint32_t>(FrameKind::DumpRequest):
                // The answer follows write_dump whether or not a dump came out of it, so DumpDone
                // means the attempt is over, not that it succeeded. A failed send counts as the
                // client being gone.
                write_dump(frame->body);
                return send_frame(client, static_cast<std::uint32_t>(FrameKind::DumpDone), {}).has_value();
            case static_cast<std::uint32_t>(FrameKind::Ping):
                return send_frame(client, static_cast<std::uint32_t>(FrameKind::Pong), {}).has_value();
            default:
                // Message numbers start at message_frame_base: a kind of base + 3 reaches the
                // handler as 3. Other kinds below the base are ignored and the client is kept.
                if (frame->kind >= message_frame_base) handler_.on_message(frame->kind - message_frame_base, frame->body);
                return true;
        }
    }

    void write_dump(std::string_view body) {
        // A body that does not decode still leads to a dump, made with the default context.
        const auto context = decode_crash_context(body).value_or(CrashContext{});
        auto file = handler_.create_dump_file();
        if (!file) {
            logging::logger(monitor_target)->error("crash monitor: no dump file: {}", file.error());
            return;
        }
        // The parent only, whatever process the request names.
        const auto written = minidump::write_minidump({.pid = parent_,
                                                       .thread_id = static_cast<pid_t>(context.thread_id),
                                                       .exception_pointers = context.exception_pointers,
                                                       .exception_code = context.exception_code},
                                                      file->fd);
        // The descriptor's ownership passes to on_dump_result here, which closes it on success and
        // failure alike.
        handler_.on_dump_result(std::move(*file), written ? std::nullopt : std::optional(written.error()));
    }

    // False when the server stops.
    bool drop_client(int client) {
        // Erased before the count is taken, so the handler hears how many are left: dropping one
        // of two clients passes 1 and the server goes on, dropping the last passes 0 and it stops.
        std::erase(clients_, client);
        ::close(client);
        return handler_.on_client_gone(static_cast<int>(clients_.size()));
    }

    const int listener_;
    const pid_t parent_;
    MonitorHandler& handler_;
    std::vector<int> clients_;
};

}  // namespace

std::expected<DumpFile, std::string> MonitorHandler::create_dump_file() {
    std::error_code error;
    // This error is not looked at: if the parent folder is still missing, the mkdir below fails
    // and reports it. The last folder is made by mkdir itself so that it gets mode 0700 from the
    // start.
    std::filesystem::create_directories(crashes_folder_.parent_path(), error);
    if (::mkdir(crashes_folder_.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected("cannot make " + crashes_folder_.string() + ": " + system_error_text(errno));
    const auto path = crashes_folder_ / (dump_file_name(dump_reason(snapshot())) + ".dmp");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected("cannot create " + path.string() + ": " + system_error_text(errno));
    return DumpFile{fd, path};
}

void MonitorHandler::on_dump_result(DumpFile file, const std::optional<std::string>& error) {
    // Taken before the records are cleared, so the event and the reason still show the panic or
    // freeze the dump was made for. A later dump must not inherit them: `frozen` is cleared next,
    // the panic at the end.
    const MonitorRecords records = snapshot();
    const CrashReason reason = dump_reason(records);
    {
        const std::lock_guard lock(records_mutex_);
        records_.frozen = false;
    }
    if (!error) {
        logging::logger(monitor_target)->info("crash monitor: {} dump at {}", reason_word(reason), file.path.string());
        post(DumpWritten{records, file.path, reason});
    } else {
        logging::logger(monitor_target)->error("crash monitor: the dump failed: {}", *error);
        // What was written of it cannot be read back, and on a full disk it
        // holds the room the report still needs: the file stays, emptied.
        (void)::ftruncate(file.fd, 0);
        post(DumpFailed{records, *error, reason});
    }
    ::close(file.fd);
    const std::lock_guard lock(records_mutex_);
    records_.panic.reset();
}

void MonitorHandler::on_message(std::uint32_t number, std::string_view body) {
    {
        const std::lock_guard lock(records_mutex_);
        apply_monitor_message(records_, number, body);
    }
    // Posted once the records' lock is released, so the two mutexes are never held together.
    if (number == static_cast<std::uint32_t>(MessageKind::AnswersAgain)) post(AnswersAgainEvent{});
}

bool MonitorHandler::on_client_gone(int clients_left) {
    if (clients_left > 0) return true;
    MonitorRecords records = snapshot();
    // Read before the move: the braces below are evaluated left to right, so `records` would
    // already be moved from when its flag was reached.
    const bool quiet = records.closing;
    post(AppGone{std::move(records), quiet});
    return false;
}

// Hands out a copy, so callers can work on the records without holding the lock.
MonitorRecords MonitorHandler::snapshot() {
    const std::lock_guard lock(records_mutex_);
    return records_;
}

void MonitorHandler::post(MonitorEvent event) {
    const std::lock_guard lock(events_mutex_);
    events_.send(std::move(event));
}

namespace {

// The path names a socket of this user (a monitor's, left by a crash):
// never a file, folder or link that the path was pointed at.
bool own_socket(const std::filesystem::path& path, struct stat& status) {
    // lstat looks at a link itself rather than its target, so a link to a socket does not pass.
    return ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

}  // namespace

std::optional<std::string> run_dump_server(const std::filesystem::path& socket_path,
                                           const std::filesystem::path& data_folder, pid_t parent,
                                           const EventSender& events) {
    // When lstat fails, as it does for a free path, the start goes on and bind reports whatever
    // stands in the way.
    struct stat status{};
    if (::lstat(socket_path.c_str(), &status) == 0) {
        if (!own_socket(socket_path, status)) {
            return socket_path.string() + " is there and is not a socket of this user: it is left as it is";
        }
        ::unlink(socket_path.c_str());
    }
    auto listener = listen_on(socket_path);
    if (!listener) return listener.error();
    // The node bind made, taken at once: the folder is private to this user.
    struct stat bound{};
    // Keeps the device and inode numbers of the new socket, which together tell it from a later
    // one at the same path. If this look fails, `known` is false and nothing is removed at the
    // end.
    const bool known = own_socket(socket_path, bound);
    MonitorHandler handler(data_folder / "crashes", events);
    auto ended = DumpServer(*listener, parent, handler).run();
    ::close(*listener);
    // Only the socket this run made goes: whatever replaced it stays.
    if (known && own_socket(socket_path, status) && status.st_ino == bound.st_ino && status.st_dev == bound.st_dev) {
        ::unlink(socket_path.c_str());
    }
    return ended;
}

}  // namespace harvel::crash
