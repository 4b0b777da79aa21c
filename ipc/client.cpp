// ipc.json trusted only when this user owns it and it is no link, the
// listener's proof read before the token leaves, the retries of a request
// the listener had no room for, and the 100 ms retries.

#include "ipc/client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <thread>

#include "i18n/io_error.h"
#include "i18n/tr.h"
#include "ipc/connection.h"
#include "ipc/data_dir.h"
#include "ipc/detail/socket.h"
#include "ipc/detail/texts.h"
#include "ipc/endpoint.h"
#include "ipc/envelope.h"
#include "ipc/handshake.h"
#include "ipc/token.h"
#include "i18n/text_pieces.h"

namespace harvel::ipc {

namespace {

using Clock = std::chrono::steady_clock;

// The real listener answers a hello at once, without asking the window.
constexpr std::chrono::seconds proof_wait{2};
constexpr std::size_t answer_buffer_size = 8192;
constexpr std::string_view white_space = " \t\r\n\v\f";
// A slot frees within a second (an unproven connection is closed by then)
// or once an answer held for the list's save has gone, within two: the
// pauses grow to 200 ms, about five seconds over all the tries.
constexpr int busy_retries = 30;
constexpr std::chrono::milliseconds first_busy_pause{20};
constexpr std::chrono::milliseconds longest_busy_pause{200};

IpcSendError not_running(std::string text) {
    return IpcSendError{IpcSendError::Kind::NotRunning, std::move(text)};
}

IpcSendError refused(std::string text) { return IpcSendError{IpcSendError::Kind::Refused, std::move(text)}; }

std::string system_text(int err) { return i18n::IoError::from_errno(err).text; }

// ipc.json as its owner wrote it: a link there, or a file of another user,
// names a listener that would know its own token.
std::expected<std::string, IpcSendError> read_own_file(const std::filesystem::path& path) {
    detail::Socket file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(not_running(system_text(errno)));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::unexpected(not_running(system_text(errno)));
    if (info.st_uid != ::geteuid()) {
        return std::unexpected(not_running(i18n::tr("ipc.json belongs to another user")));
    }
    std::string text;
    char buffer[answer_buffer_size];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) return text;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(not_running(system_text(errno)));
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::expected<Endpoint, IpcSendError> read_endpoint_file(const std::optional<std::filesystem::path>& file) {
    if (!file) return std::unexpected(not_running(i18n::tr("no data dir")));
    auto text = read_own_file(*file);
    if (!text) return std::unexpected(text.error());
    auto endpoint = read_endpoint(*text);
    if (!endpoint) return std::unexpected(not_running(json::describe(endpoint.error(), *text)));
    return *endpoint;
}

// Bytes up to and including the first line feed, or to the end of the
// stream; errno of a failed read (EAGAIN when the wait ran out), EILSEQ for
// bytes that are not UTF-8.
std::expected<std::string, int> read_line(int stream) {
    std::string line;
    char buffer[answer_buffer_size];
    for (;;) {
        const detail::ReadSome read = detail::read_some(stream, std::span(buffer));
        if (read.end == detail::ReadEnd::Closed) break;
        if (read.end == detail::ReadEnd::WaitOver) return std::unexpected(EAGAIN);
        if (read.end == detail::ReadEnd::Failed) return std::unexpected(read.error);
        const std::string_view got(buffer, read.bytes);
        if (const std::size_t feed = got.find('\n'); feed != std::string_view::npos) {
            line.append(got.substr(0, feed + 1));
            break;
        }
        line.append(got);
    }
    if (!i18n::is_utf8(line)) return std::unexpected(EILSEQ);
    return line;
}

std::string_view trimmed_end(std::string_view text) {
    const std::size_t last = text.find_last_not_of(white_space);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view trimmed(std::string_view text) {
    text = trimmed_end(text);
    const std::size_t first = text.find_first_not_of(white_space);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

enum class Listener { Proven, Busy, NotHarvel };

// The listener shows it knows the token before anything else is sent. One
// that takes the connection and closes it unanswered, or answers "busy",
// had no room: it closes connections that have not proved the token yet
// to make room for newer ones.
Listener listener_proves_token(int stream, const Endpoint& endpoint) {
    const std::string nonce = new_nonce();
    if (!detail::write_all(stream, hello_line(nonce) + '\n')) return Listener::Busy;
    if (!detail::set_read_wait(stream, proof_wait)) return Listener::NotHarvel;
    auto line = read_line(stream);
    if (!line) return line.error() == ECONNRESET ? Listener::Busy : Listener::NotHarvel;
    const std::string_view answer = trimmed_end(*line);
    if (answer.empty() || answer == answer_busy) return Listener::Busy;
    auto proof = read_proof_line(answer);
    const bool proven = proof && texts_match_secretly(*proof, proof_for(endpoint.token, nonce));
    return proven ? Listener::Proven : Listener::NotHarvel;
}

// The request and its answer, once the listener has proved the token;
// none when the listener closed the connection to make room before it took
// the request, which may then be sent again: it answered "busy", or reset
// the connection with the request still unread.
std::expected<std::optional<std::string>, IpcSendError> exchange_proven(
    int stream, const Endpoint& endpoint, const IpcRequest& request, std::chrono::seconds wait) {
    (void)detail::set_read_wait(stream, wait);
    auto line = write_envelope(Envelope{endpoint.token, request});
    if (!line) return std::unexpected(refused(line.error()));
    if (auto sent = detail::write_all(stream, *line + '\n'); !sent) {
        if (sent.error() == EPIPE || sent.error() == ECONNRESET) return std::nullopt;
        return std::unexpected(refused(system_text(sent.error())));
    }
    auto answer = read_line(stream);
    if (!answer) {
        if (answer.error() == ECONNRESET) return std::nullopt;
        return std::unexpected(refused(system_text(answer.error())));
    }
    const std::string_view text = trimmed_end(*answer);
    if (text == answer_busy) return std::nullopt;
    return std::string(text);
}

}  // namespace

Client Client::of_data_dir() { return Client(endpoint_path()); }

std::expected<std::string, IpcSendError> Client::exchange(const IpcRequest& request,
                                                          std::chrono::seconds wait) const {
    auto endpoint = read_endpoint_file(endpoint_file_);
    if (!endpoint) return std::unexpected(endpoint.error());
    // A listener without room carried nothing out, so trying again a little
    // later can never ask twice.
    auto pause = first_busy_pause;
    for (int tries = 0;; ++tries) {
        auto stream = detail::connect_loopback(endpoint->port, connect_limit);
        if (!stream) return std::unexpected(not_running(system_text(stream.error())));
        const Listener listener = listener_proves_token(stream->get(), *endpoint);
        if (listener == Listener::Proven) {
            auto answer = exchange_proven(stream->get(), *endpoint, request, wait);
            if (!answer) return std::unexpected(answer.error());
            if (*answer) return std::move(**answer);
        } else if (listener == Listener::NotHarvel) {
            return std::unexpected(not_running(detail::tr_with(
                "127.0.0.1:{port} is not the running Harvel (stale ipc.json)", "port",
                std::to_string(endpoint->port))));
        }
        if (tries == busy_retries) return std::unexpected(IpcSendError{IpcSendError::Kind::Busy, busy_text()});
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, longest_busy_pause);
    }
}

std::expected<void, IpcSendError> Client::send_expect_ok(const IpcRequest& request) const {
    auto answer = exchange(request, answer_wait);
    if (!answer) return std::unexpected(answer.error());
    if (trimmed(*answer) == answer_ok || trimmed(*answer) == answer_asked) return {};
    if (answer->empty()) return std::unexpected(refused(i18n::tr("no answer")));
    return std::unexpected(refused(*answer));
}

std::expected<std::string, IpcSendError> Client::send_for_answer(const IpcRequest& request) const {
    return exchange(request, relay_answer_wait);
}

}  // namespace harvel::ipc
