#include "cnl/listener.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cnl/post_handling.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/listen_socket.h"
#include "engine/serving/accept_loop.h"
#include "engine/serving/multipart_form.h"
#include "engine/serving/request_loop.h"
#include "logging/logger.h"

namespace harvel::cnl {
namespace {

namespace serving = engine::serving;

constexpr std::size_t max_body = 262'144;
// A body sent to another path is passed over up to this, and so is what
// follows a refused one before the connection closes.
constexpr std::uint64_t passed_over = 1'048'576;
// As many connections as the system queues before they are accepted.
constexpr int backlog = 5;
// Pages post once and go; what a browser keeps open for more is few.
constexpr std::size_t connection_places = 8;
// A request's head, its body and any wait for the peer; also how long a
// connection may wait for its next request.
constexpr std::chrono::milliseconds wait_limit{5'000};

void set_cors_headers(serving::Answer& answer) {
    static constexpr std::pair<const char*, const char*> cors[] = {
        {"access-control-allow-origin", "*"},
        {"access-control-allow-methods", "GET, POST, OPTIONS"},
        {"access-control-allow-headers", "content-type"},
        {"access-control-allow-private-network", "true"},
    };
    for (const auto& [name, value] : cors) answer.headers.set(name, value);
}

bool is_post_path(const std::string& path) { return path == "/flash/add" || path == "/flash/addcrypted2"; }

// Everything but a POST to one of the two paths; a body sent along is
// passed over unread.
serving::Answer fallback_answer(const serving::Request& request) {
    serving::Answer answer;
    if (is_post_path(request.path)) {
        answer.status = 405;
        answer.headers.set("allow", "POST");
    } else {
        answer.status = request.method == "OPTIONS" ? 204 : 404;
    }
    return answer;
}

std::optional<std::string_view> first_header(const serving::Request& request, std::string_view name) {
    const std::string* found = request.headers.find(name);
    if (!found) return std::nullopt;
    return std::string_view(*found);
}

serving::Answer text_answer(int status, const std::string& text) {
    serving::Answer answer;
    answer.status = status;
    answer.body = text + "\r\n";
    answer.content_type = "text/plain; charset=utf-8";
    return answer;
}

// What is left of the body is not read: the connection ends here.
serving::Answer closing_answer(int status) {
    serving::Answer answer;
    answer.status = status;
    answer.headers.set("connection", "close");
    return answer;
}

bool all_utf8(const engine::FormPairs& form) {
    for (const auto& [name, content] : form)
        if (!engine::is_valid_utf8(name) || !engine::is_valid_utf8(content)) return false;
    return true;
}

serving::Answer post_answer(PostKind kind, PostLimiter& limiter, const PostCallback& callback,
                            serving::Request& request) {
    const auto body = request.body(max_body);
    if (!body) return closing_answer(body.error() == serving::BodyFault::too_long ? 413 : 400);
    // A multipart form is read by its parts' names and contents, any other
    // body as url-encoded whatever its declared type.
    const std::string_view type = request.headers.value("Content-Type");
    engine::FormPairs form;
    if (serving::is_multipart_form(type)) {
        auto parts = serving::read_multipart_form(type, *body);
        if (!parts) return closing_answer(400);
        if (!all_utf8(*parts)) return text_answer(400, "the body is not UTF-8");
        form = std::move(*parts);
    } else {
        if (!engine::is_valid_utf8(*body)) return text_answer(400, "the body is not UTF-8");
        form = engine::form_urlencoded_pairs(*body);
    }
    const SiteHeaders headers{first_header(request, "Origin"), first_header(request, "Referer")};
    const Answer answer = handle_post(kind, form, headers, limiter, callback);
    return text_answer(answer.status, answer.text);
}

serving::Responder responder_for(PostCallback callback, Clock clock) {
    auto limiter = std::make_shared<PostLimiter>(std::move(clock));
    auto shared_callback = std::make_shared<const PostCallback>(std::move(callback));
    serving::Responder responder;
    responder.answer = [limiter, shared_callback](serving::Request& request) {
        serving::Answer answer;
        if (request.method == "POST" && request.path == "/flash/add") {
            answer = post_answer(PostKind::add, *limiter, *shared_callback, request);
        } else if (request.method == "POST" && request.path == "/flash/addcrypted2") {
            answer = post_answer(PostKind::addcrypted2, *limiter, *shared_callback, request);
        } else {
            answer = fallback_answer(request);
        }
        set_cors_headers(answer);
        return answer;
    };
    responder.unreadable = closing_answer(400);
    set_cors_headers(responder.unreadable);
    responder.pass_over_limit = passed_over;
    return responder;
}

}  // namespace

struct Listener::Server {
    serving::Responder responder;
    std::optional<serving::AcceptLoop> loop;
};

std::expected<Listener, std::error_code> start(const asio::ip::tcp::endpoint& address, PostCallback callback,
                                               Clock clock) {
    auto socket = engine::listen_on(address, backlog);
    if (!socket) return std::unexpected(socket.error());
    const auto local = engine::bound_endpoint(socket->fd());
    if (!local) return std::unexpected(local.error());
    auto server = std::make_unique<Listener::Server>();
    server->responder = responder_for(std::move(callback), std::move(clock));
    const serving::Deadlines deadlines{wait_limit, wait_limit, wait_limit};
    serving::AcceptSetting setting{connection_places, std::chrono::milliseconds(100), "cnl", "cnl link"};
    server->loop.emplace(
        std::move(*socket), std::move(setting),
        [responder = &server->responder, deadlines](int connection) {
            serving::IdleTimeout stream(nullptr, connection, deadlines);
            serving::serve_requests(stream, *responder);
        },
        [](std::error_code why) { logging::logger("qrv_cnl")->warn("Click'n'Load stopped: {}", why.message()); });
    Listener listener;
    listener.address_ = *local;
    listener.server_ = std::move(server);
    logging::logger("qrv_cnl")->info("Click'n'Load listening on {}:{}", listener.address_.address().to_string(),
                                     listener.address_.port());
    return listener;
}

Listener::Listener(Listener&&) noexcept = default;
Listener& Listener::operator=(Listener&& other) noexcept {
    if (this != &other) {
        Listener dropped(std::move(*this));
        server_ = std::move(other.server_);
        address_ = other.address_;
    }
    return *this;
}

Listener::~Listener() {
    if (!server_) return;
    // The connections end too, so that the callback is not called after
    // the drop returns.
    server_->loop->stop(true);
    server_->loop.reset();
}

}  // namespace harvel::cnl
