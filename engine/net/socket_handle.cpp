// The close on drop and on move-over, and the release for a descriptor that
// passes to another owner, such as an asio socket.

#include "engine/net/socket_handle.h"

#include <unistd.h>

namespace harvel::engine {

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

SocketHandle::~SocketHandle() {
    if (fd_ >= 0) ::close(fd_);
}

int SocketHandle::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace harvel::engine
