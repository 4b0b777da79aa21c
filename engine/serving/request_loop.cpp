#include "engine/serving/request_loop.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>

#include "engine/naming/unicode_text.h"

namespace harvel::engine::serving {

namespace {

namespace http = boost::beast::http;

using Parser = http::request_parser<http::buffer_body>;

// A head's fields and request line together.
constexpr std::uint32_t head_limit = 65'536;
constexpr std::string_view continue_line = "HTTP/1.1 100 Continue\r\n\r\n";

bool write_all(IdleTimeout& stream, std::string_view bytes) {
    while (!bytes.empty()) {
        IdleTimeout::ErrorCode error;
        const std::size_t put = stream.write_some(boost::asio::const_buffer(bytes.data(), bytes.size()), error);
        if (error) return false;
        bytes.remove_prefix(put);
    }
    return true;
}

// One request's body as it comes off the connection.
class BodyReading {
public:
    BodyReading(IdleTimeout& stream, boost::beast::flat_buffer& buffer, Parser& parser, std::uint64_t pass_over_limit)
        : stream_(stream), buffer_(buffer), parser_(parser), pass_over_limit_(pass_over_limit) {
        const auto expect = parser.get()[http::field::expect];
        waits_for_continue_ = equals_ascii_nocase(std::string_view(expect.data(), expect.size()),
                                                          "100-continue");
    }

    std::expected<std::string, BodyFault> take(std::size_t limit) {
        std::string body;
        if (parser_.is_done()) return body;
        // A declared length is held to the limit before any of it is read,
        // chunk sizes as each chunk begins.
        const auto declared = parser_.content_length();
        if (declared && *declared > limit) return std::unexpected(BodyFault::too_long);
        if (!send_continue()) return std::unexpected(BodyFault::unreadable);
        parser_.body_limit(limit);
        const auto fault = read_rest([&](const char* data, std::size_t size) { body.append(data, size); });
        if (fault) return std::unexpected(*fault);
        return body;
    }

    // Reads what the route left unread, so that it is not taken for the
    // next request; false when the connection must end instead.
    bool pass_over() {
        if (parser_.is_done()) return true;
        if (failed_ || (waits_for_continue_ && !continued_)) return false;
        const auto declared = parser_.content_length_remaining();
        if (declared && *declared > pass_over_limit_) return false;
        parser_.body_limit(pass_over_limit_);
        return !read_rest([](const char*, std::size_t) {});
    }

    // After a closing answer to a body left unread: what the client still
    // sends is dropped until it closes or a limit passes, so that its
    // system does not take the connection for reset before the client has
    // read the answer.
    void drain() {
        std::array<char, 16'384> piece;
        for (std::uint64_t dropped = 0; dropped < pass_over_limit_;) {
            IdleTimeout::ErrorCode error;
            dropped += stream_.read_some(boost::asio::mutable_buffer(piece.data(), piece.size()), error);
            if (error) return;
        }
    }

private:
    bool send_continue() {
        if (!waits_for_continue_ || continued_) return true;
        continued_ = true;
        return write_all(stream_, continue_line);
    }

    template <class Sink>
    std::optional<BodyFault> read_rest(const Sink& sink) {
        std::array<char, 16'384> piece;
        while (!parser_.is_done()) {
            auto& body = parser_.get().body();
            body.data = piece.data();
            body.size = piece.size();
            IdleTimeout::ErrorCode error;
            http::read(stream_, buffer_, parser_, error);
            if (error == http::error::need_buffer) error = {};
            if (error) {
                failed_ = true;
                return error == http::error::body_limit ? BodyFault::too_long : BodyFault::unreadable;
            }
            sink(piece.data(), piece.size() - body.size);
        }
        return std::nullopt;
    }

    IdleTimeout& stream_;
    boost::beast::flat_buffer& buffer_;
    Parser& parser_;
    const std::uint64_t pass_over_limit_;
    bool waits_for_continue_ = false;
    bool continued_ = false;
    bool failed_ = false;
};

Request request_of(const Parser& parser, const IdleTimeout& stream) {
    const auto& head = parser.get();
    Request request;
    request.method = std::string(head.method_string());
    const std::string_view target(head.target().data(), head.target().size());
    const std::size_t mark = target.find('?');
    request.path = percent_decode(target.substr(0, mark));
    if (mark != std::string_view::npos) request.query = std::string(target.substr(mark + 1));
    for (const auto& field : head) request.headers.add(std::string(field.name_string()), std::string(field.value()));
    request.remote_address = stream.remote_address();
    return request;
}

bool closes(const Answer& answer) {
    return equals_ascii_nocase(answer.headers.value("Connection"), "close");
}

// An answer to HEAD keeps the length of the body it leaves out.
bool write_answer(IdleTimeout& stream, const Answer& answer, bool head, std::chrono::milliseconds idle) {
    http::response<http::string_body> message{static_cast<http::status>(answer.status), 11};
    for (const auto& [name, value] : answer.headers.all()) message.insert(name, value);
    if (!closes(answer)) {
        message.set(http::field::keep_alive,
                    "timeout=" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(idle).count()));
    }
    if (!answer.body.empty()) {
        message.set(http::field::content_type, answer.content_type.empty() ? "text/plain" : answer.content_type);
    }
    if (answer.status != 204) message.content_length(answer.body.size());
    if (!head) message.body() = answer.body;
    IdleTimeout::ErrorCode error;
    http::write(stream, message, error);
    return !error;
}

}  // namespace

void serve_requests(IdleTimeout& stream, const Responder& responder) {
    const std::chrono::milliseconds idle = stream.deadlines().idle;
    boost::beast::flat_buffer buffer;
    for (;;) {
        stream.expect_request();
        Parser parser;
        parser.header_limit(head_limit);
        // Each route sets its own, once it knows it takes the body. (Not
        // none: Boost 1.74 holds a declared length to it as to a value.)
        parser.body_limit(std::numeric_limits<std::uint64_t>::max());
        IdleTimeout::ErrorCode error;
        http::read_header(stream, buffer, parser, error);
        // Closed between requests, or past a limit: nothing more is sent.
        if (error == http::error::end_of_stream || !stream.failure().empty()) return;
        const unsigned version = error ? 0 : parser.get().version();
        if (version != 10 && version != 11) {
            (void)write_answer(stream, responder.unreadable, false, idle);
            return;
        }
        stream.head_read();
        Request request = request_of(parser, stream);
        BodyReading body(stream, buffer, parser, responder.pass_over_limit);
        request.body = [&body](std::size_t limit) { return body.take(limit); };
        Answer answer = responder.answer(request);
        const bool passed_over = body.pass_over();
        if (!parser.keep_alive() || !passed_over) answer.headers.set("Connection", "close");
        if (!stream.failure().empty()) return;
        if (!write_answer(stream, answer, request.method == "HEAD", idle) || closes(answer)) {
            if (!passed_over) body.drain();
            return;
        }
    }
}

}  // namespace harvel::engine::serving
