// What 8 peers at once can make the automation endpoint hold: each sends a
// line of the largest size, an array of zeros under a key the request does
// not know, and the endpoint's peak resident memory is read before and
// after. The reader skips the array as it goes, so the growth should stay
// within two copies of the line and a read buffer per connection.
// Run by hand: build/bench/ipc_memory_bench
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <barrier>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ipc/detail/line_reader.h"
#include "ipc/endpoint.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace {

using namespace harvel;

constexpr int peers = 8;
constexpr std::size_t kib = 1024;

// The child's peak resident set in KiB (VmHWM).
std::optional<std::size_t> peak_kib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6));
    }
    return std::nullopt;
}

// {"token":"...","x":[0,0,...,0]} of exactly the line limit.
std::string largest_line(const std::string& token) {
    std::string line = "{\"token\":\"" + token + "\",\"x\":[0";
    const std::size_t tail = 2;  // "]}"
    while (line.size() + 2 + tail <= ipc::detail::line_limit) line += ",0";
    line += "]}";
    line.insert(line.size() - tail, ipc::detail::line_limit - line.size(), ' ');
    return line;
}

int connect_to(std::uint16_t port) {
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -1;
    return handle;
}

bool send_all(int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string answer_of(int handle) {
    std::string answer;
    char buffer[64];
    for (ssize_t got; (got = ::recv(handle, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
    return answer;
}

}  // namespace

int main() {
    testing::TempFolder folder;
    const auto data = folder.path() / "data";
    auto process = testing::ChildProcess::spawn(
        {"/usr/bin/env", "QRV_DATA_DIR=" + data.string(), HARVEL_IPC_ENDPOINT}, folder.path() / "log");
    if (!process) {
        std::fprintf(stderr, "%s\n", process.error().c_str());
        return 1;
    }
    std::optional<ipc::Endpoint> endpoint;
    for (int tries = 0; tries < 500 && !endpoint; ++tries) {
        if (auto read = ipc::read_endpoint(testing::read_file(data / "ipc.json"))) endpoint = *read;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!endpoint) {
        std::fprintf(stderr, "the endpoint did not start\n");
        return 1;
    }
    const std::string line = largest_line(endpoint->token);
    const std::size_t before = peak_kib(static_cast<int>(endpoint->pid)).value_or(0);

    // Every peer sends all but the line feed, then all end their lines at
    // once, so the endpoint reads the eight lines side by side.
    std::barrier together(peers);
    std::vector<std::string> answers(peers);
    std::vector<std::thread> threads;
    for (int peer = 0; peer < peers; ++peer) {
        threads.emplace_back([&, peer] {
            const int handle = connect_to(endpoint->port);
            const bool sent = handle >= 0 && send_all(handle, line);
            together.arrive_and_wait();
            if (sent && send_all(handle, "\n")) answers[peer] = answer_of(handle);
            if (handle >= 0) ::close(handle);
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::size_t after = peak_kib(static_cast<int>(endpoint->pid)).value_or(0);

    const std::size_t bound_kib = peers * 2 * (ipc::detail::line_limit + ipc::detail::read_buffer_size) / kib;
    int answered = 0;
    for (const std::string& answer : answers) answered += answer == "ok\n";
    std::printf("%d of %d peers answered \"ok\" for a %zu-byte line of zeros\n", answered, peers,
                line.size());
    std::printf("endpoint peak RSS: %zu KiB before, %zu KiB after: growth %zu KiB (bound %zu KiB)\n",
                before, after, after - before, bound_kib);
    return answered == peers && after - before < bound_kib ? 0 : 1;
}
