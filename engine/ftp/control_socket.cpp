// The process-wide set of sockets curl holds open, so that a cut-off only
// shuts a socket still curl's, never a number reused since.

#include "engine/ftp/control_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <unordered_set>

namespace harvel::engine {
namespace {

// Every socket FTP transfers opened that curl has not closed yet.
struct OpenSockets {
    std::mutex mutex;
    std::unordered_set<curl_socket_t> fds;
};

// Never destroyed: curl may close a socket from a transfer thread still
// ending while the process exits, after the statics are gone.
OpenSockets& open_sockets() {
    static OpenSockets& sockets = *new OpenSockets;
    return sockets;
}

}  // namespace

void ControlSocket::opened(curl_socket_t fd, bool control) {
    OpenSockets& sockets = open_sockets();
    std::lock_guard lock(sockets.mutex);
    sockets.fds.insert(fd);
    if (control) fd_ = fd;
}

void ControlSocket::cut_off() {
    OpenSockets& sockets = open_sockets();
    std::lock_guard lock(sockets.mutex);
    if (fd_ != CURL_SOCKET_BAD && sockets.fds.contains(fd_)) ::shutdown(fd_, SHUT_RDWR);
}

int ControlSocket::close(void*, curl_socket_t fd) {
    OpenSockets& sockets = open_sockets();
    {
        std::lock_guard lock(sockets.mutex);
        sockets.fds.erase(fd);
    }
    return ::close(fd);
}

}  // namespace harvel::engine
