#pragma once
// The automation channel's accept loop on a listener of the test's own,
// announced in an ipc.json of the test's folder, for the real client to
// reach an App on loopback; it ends when the listener is shut.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "ipc/automation_channel.h"
#include "ipc/endpoint.h"
#include "ipc/request_channel.h"
#include "ipc/token.h"
#include "testing/temp_folder.h"

namespace harvel::app::test {

class LoopbackChannel {
public:
    LoopbackChannel(ipc::RequestSender requests, const std::filesystem::path& folder) : endpoint_file_(folder / "ipc.json") {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no loopback listener";
        }
        const std::string token = ipc::new_token();
        harvel::testing::write_file(
            endpoint_file_,
            *ipc::endpoint_json({ntohs(address.sin_port), token, static_cast<std::uint32_t>(::getpid())}));
        loop_ = std::thread([this, token, requests] { ipc::automation_accept_loop(listener_, token, requests, [] {}); });
    }
    ~LoopbackChannel() {
        ::shutdown(listener_, SHUT_RDWR);
        loop_.join();
    }
    const std::filesystem::path& endpoint_file() const { return endpoint_file_; }

private:
    std::filesystem::path endpoint_file_;
    int listener_ = -1;
    std::thread loop_;
};

}  // namespace harvel::app::test
