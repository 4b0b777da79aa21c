// The reader polls standard input beside a pipe of its own, so the program
// can end without waiting for the assistant to close its side.

#include "mcp/protocol/line_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace harvel::mcp {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t read_block = std::size_t{64} << 10;

}  // namespace

std::string LineSplitter::cleaned(std::string line) const {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::string_view(line).starts_with(byte_order_mark)) line.erase(0, byte_order_mark.size());
    return line;
}

void LineSplitter::feed(std::string_view bytes, const std::function<void(CutLine)>& line) {
    while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, feed);
        if (!skipping_) {
            pending_.append(piece);
            if (pending_.size() > limit_) {
                skipping_ = true;
                pending_.clear();
                pending_.shrink_to_fit();
            }
        }
        if (feed == std::string_view::npos) return;
        line(skipping_ ? CutLine() : CutLine(cleaned(std::move(pending_))));
        pending_.clear();
        skipping_ = false;
        bytes.remove_prefix(feed + 1);
    }
}

std::optional<CutLine> LineSplitter::finish() {
    if (skipping_) {
        skipping_ = false;
        return CutLine();
    }
    if (pending_.empty()) return std::nullopt;
    return CutLine(cleaned(std::exchange(pending_, {})));
}

StdinReader::StdinReader(int descriptor, std::function<void(CutLine)> line, std::function<void()> ended)
    : descriptor_(descriptor) {
    if (::pipe2(stop_pipe_, O_CLOEXEC) != 0) return;
    thread_ = std::thread(&StdinReader::run, this, std::move(line), std::move(ended));
}

StdinReader::~StdinReader() {
    if (thread_.joinable()) {
        const char stop = 0;
        (void)!::write(stop_pipe_[1], &stop, 1);
        thread_.join();
    }
    for (int end : stop_pipe_) {
        if (end >= 0) ::close(end);
    }
}

void StdinReader::run(std::function<void(CutLine)> line, std::function<void()> ended) {
    ::pthread_setname_np(::pthread_self(), "mcp stdin");
    LineSplitter splitter;
    std::string block(read_block, '\0');
    for (;;) {
        std::array<pollfd, 2> waits{pollfd{descriptor_, POLLIN, 0}, pollfd{stop_pipe_[0], POLLIN, 0}};
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[1].revents != 0) return;  // stopped: the program ends without an end of input
        if (waits[0].revents == 0) continue;
        const ssize_t got = ::read(descriptor_, block.data(), block.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        splitter.feed(std::string_view(block.data(), static_cast<std::size_t>(got)), line);
    }
    if (auto last = splitter.finish()) line(std::move(*last));
    ended();
}

bool LineWriter::write(const nlohmann::json& message) {
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    const std::lock_guard guard(lock_);
    if (error_ != 0) return false;
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t put = ::write(descriptor_, rest.data(), rest.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

std::string LineWriter::failure() const {
    const std::lock_guard guard(lock_);
    return std::string("standard output: ") + std::strerror(error_);
}

}  // namespace harvel::mcp
