// The automation channel's connection as the listener reads it: the lines
// the peer sent (over a real socket, within the line limit), each read as a
// hello or a request envelope, a hello's nonce proved, and the proof line a
// client reads back.

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <variant>

#include "fuzz/fuzz_input.h"
#include "ipc/detail/line_reader.h"
#include "ipc/envelope.h"
#include "ipc/handshake.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    // The input is kept within the socket's buffer (-max_len), so it is
    // written whole before the first read.
    const auto text = fuzz::text_of(data, size);
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t put = ::write(pair[1], text.data() + sent, text.size() - sent);
        if (put <= 0) break;
        sent += static_cast<std::size_t>(put);
    }
    ::shutdown(pair[1], SHUT_WR);
    ipc::detail::LineReader reader(pair[0], std::chrono::steady_clock::now());
    for (int lines = 0; lines < 4; ++lines) {
        const auto read = reader.next();
        if (read.end != ipc::detail::LineEnd::Line) break;
        auto client_line = ipc::read_client_line(read.line);
        if (client_line) {
            if (const auto* hello = std::get_if<ipc::Hello>(&*client_line); hello && ipc::is_nonce(hello->nonce))
                (void)ipc::proof_for("token", hello->nonce);
        }
        (void)ipc::read_proof_line(read.line);
        if (read.line.empty()) break;
    }
    ::close(pair[0]);
    ::close(pair[1]);
    return 0;
}
