// What a peer's lines come to: an HTTP request left unanswered, one hello
// proven, the token compared in constant time, an oversized line drained,
// and a refused line logged by the kind and place of its fault only.

#include "ipc/connection.h"

#include <sys/socket.h>

#include <chrono>
#include <span>
#include <vector>

#include "ipc/detail/line_reader.h"
#include "ipc/detail/log.h"
#include "ipc/detail/socket.h"
#include "ipc/envelope.h"
#include "ipc/handshake.h"
#include "ipc/token.h"
#include "i18n/text_pieces.h"

namespace harvel::ipc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds reply_wait{2};
// After "too-large" the rest of what the peer sends is read and dropped for
// a while, so that closing does not reset the connection before the peer
// has read the answer; bounded so no thread stays long on that road.
constexpr std::chrono::seconds drain_time{1};
constexpr std::size_t drain_limit = 8'404'991;

void answer(int stream, std::string_view text) {
    std::string line(text);
    line += '\n';
    (void)detail::write_all(stream, line);
}

void answer_too_large_and_drain(int stream) {
    answer(stream, answer_too_large);
    ::shutdown(stream, SHUT_WR);
    (void)detail::set_read_wait(stream, detail::read_wait);
    const Clock::time_point started = Clock::now();
    std::vector<char> buffer(detail::read_buffer_size);
    std::size_t drained = 0;
    while (drained <= drain_limit && Clock::now() - started < drain_time) {
        const detail::ReadSome read = detail::read_some(stream, std::span(buffer));
        if (read.end == detail::ReadEnd::WaitOver) continue;
        if (read.end != detail::ReadEnd::Data) break;
        drained += read.bytes;
    }
}

// A web page can make a browser connect here; its request line is left
// unanswered, so the page learns nothing. JSON lines are never taken for it.
bool is_http_request_line(std::string_view line) {
    if (line.starts_with('{')) return false;
    const std::size_t space = line.rfind(' ');
    const std::string_view last = space == std::string_view::npos ? line : line.substr(space + 1);
    return last.starts_with("HTTP/");
}

void strip_carriage_returns(std::string& line) {
    while (line.ends_with('\r')) line.pop_back();
}

// What one line of the peer comes to.
enum class LineVerdict { Read, TooLarge, Silent, Denied };

struct CheckedLine {
    LineVerdict verdict = LineVerdict::Silent;
    ClientLine line;
};

CheckedLine next_client_line(detail::LineReader& reader) {
    detail::LineRead read = reader.next();
    if (read.end == detail::LineEnd::TooLarge) return {LineVerdict::TooLarge, {}};
    if (read.end == detail::LineEnd::Silent) return {LineVerdict::Silent, {}};
    if (read.end == detail::LineEnd::TooLate) {
        detail::log_refusal("the token was not proven in time");
        return {LineVerdict::Silent, {}};
    }
    strip_carriage_returns(read.line);
    if (is_http_request_line(read.line)) {
        detail::log_refusal("an HTTP request");
        return {LineVerdict::Silent, {}};
    }
    if (!i18n::is_utf8(read.line)) {
        detail::log_refusal("the line is not UTF-8");
        return {LineVerdict::Denied, {}};
    }
    auto parsed = read_client_line(read.line);
    if (!parsed) {
        // The reader's words could quote the line (cookies, a token); its
        // kind and place cannot.
        detail::log_refusal(std::string(json::error_kind_name(json::error_kind(parsed.error()))) + " at byte " +
                            std::to_string(parsed.error().offset));
        return {LineVerdict::Denied, {}};
    }
    return {LineVerdict::Read, std::move(*parsed)};
}

// The request after the peer's hello, if it sent one; none when the
// exchange has already ended (answered or not).
std::optional<Envelope> read_envelope_line(int stream, std::string_view token,
                                           detail::LineReader& reader) {
    bool said_hello = false;
    for (;;) {
        CheckedLine checked = next_client_line(reader);
        switch (checked.verdict) {
            case LineVerdict::TooLarge: answer_too_large_and_drain(stream); return std::nullopt;
            case LineVerdict::Silent: return std::nullopt;
            case LineVerdict::Denied: answer(stream, answer_denied); return std::nullopt;
            case LineVerdict::Read: break;
        }
        if (auto* envelope = std::get_if<Envelope>(&checked.line)) return std::move(*envelope);
        if (said_hello) {
            detail::log_refusal("a second hello");
            answer(stream, answer_denied);
            return std::nullopt;
        }
        said_hello = true;
        answer(stream, proof_line(proof_for(token, std::get<Hello>(checked.line).nonce)));
    }
}

std::string hand_over(IpcRequest request, const RequestSender& requests, const Wake& wake) {
    // An add is answered by the window too: "ok" once made, else its refusal.
    if (!request.needs_reply() && !request.is_add()) {
        if (!requests.send(QueuedRequest{std::move(request), std::nullopt})) {
            return std::string(answer_gone);
        }
        wake();
        return std::string(answer_ok);
    }
    auto [slot, reply] = make_reply_slot();
    if (!requests.send(QueuedRequest{std::move(request), std::move(slot)})) {
        return std::string(answer_gone);
    }
    wake();
    return reply.wait_for(reply_wait).value_or(std::string(answer_timeout));
}

}  // namespace

void serve_connection(int stream, std::string_view token, const RequestSender& requests,
                      const Wake& wake, const ConnectionNotes& notes) {
    const Clock::time_point connected = Clock::now();
    detail::LineReader reader(stream, connected, notes.heard);
    std::optional<Envelope> envelope = read_envelope_line(stream, token, reader);
    if (!envelope) return;
    if (!texts_match_secretly(envelope->token, token)) {
        detail::log_refusal("the token differs");
        answer(stream, answer_denied);
        return;
    }
    if (notes.proven && !notes.proven()) return;
    answer(stream, hand_over(std::move(envelope->request), requests, wake));
}

}  // namespace harvel::ipc
