#include "cnl/listener.h"

#include <httplib.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "cnl/post_handling.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/listen_socket.h"
#include "engine/serving/request_body.h"
#include "logging/logger.h"

namespace harvel::cnl {
namespace {

constexpr std::size_t max_body = 262'144;

void set_cors_headers(httplib::Response& response) {
    static constexpr std::pair<const char*, const char*> cors[] = {
        {"access-control-allow-origin", "*"},
        {"access-control-allow-methods", "GET, POST, OPTIONS"},
        {"access-control-allow-headers", "content-type"},
        {"access-control-allow-private-network", "true"},
    };
    for (const auto& [name, value] : cors) {
        // Header names are compared without case by the library.
        response.headers.erase(name);
        response.headers.emplace(name, value);
    }
}

bool is_post_path(const std::string& path) { return path == "/flash/add" || path == "/flash/addcrypted2"; }

// Everything but a POST to one of the two paths.
void fallback_answer(const httplib::Request& request, httplib::Response& response) {
    if (is_post_path(request.path)) {
        response.status = 405;
        response.set_header("allow", "POST");
    } else {
        response.status = request.method == "OPTIONS" ? 204 : 404;
    }
}

// The same for a request with a body, passed over first: the library
// would otherwise read it, parsing a form by its own rules, and answer
// those it refuses itself.
void fallback_after_body(const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& reader) {
    engine::skip_body(request, reader);
    fallback_answer(request, response);
}

std::optional<std::string_view> first_header(const httplib::Request& request, const char* name) {
    const auto found = request.headers.find(name);
    if (found == request.headers.end()) return std::nullopt;
    return std::string_view(found->second);
}

void text_answer(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text + "\r\n", "text/plain; charset=utf-8");
}

// The form of a body read whole: a multipart form's parts by name, any
// other body read as url-encoded whatever its declared type. None when
// the body is not UTF-8.
std::optional<engine::FormPairs> form_of(engine::RequestBody body) {
    if (!body.parts) {
        if (!engine::is_valid_utf8(body.bytes)) return std::nullopt;
        return engine::form_urlencoded_pairs(body.bytes);
    }
    for (const auto& [name, content] : *body.parts)
        if (!engine::is_valid_utf8(name) || !engine::is_valid_utf8(content)) return std::nullopt;
    return std::move(body.parts);
}

void post_answer(PostKind kind, PostLimiter& limiter, const PostCallback& callback, const httplib::Request& request,
                 httplib::Response& response, const httplib::ContentReader& reader) {
    auto body = engine::read_body(request, reader, max_body, response);
    if (!body) {
        // What is left of the body is not read: the connection ends here.
        response.status = body.error() == engine::BodyFault::too_long ? 413 : 400;
        response.set_header("connection", "close");
        return;
    }
    const auto form = form_of(std::move(*body));
    if (!form) return text_answer(response, 400, "the body is not UTF-8");
    const SiteHeaders headers{first_header(request, "Origin"), first_header(request, "Referer")};
    const Answer answer = handle_post(kind, *form, headers, limiter, callback);
    text_answer(response, answer.status, answer.text);
}

}  // namespace

struct Listener::Server {
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> finished{false};
};

std::expected<Listener, std::error_code> start(const asio::ip::tcp::endpoint& address, PostCallback callback,
                                               Clock clock) {
    auto server = std::make_unique<Listener::Server>();
    httplib::Server& http = server->http;
    http.set_socket_options(engine::reuse_address_only);
    http.set_payload_max_length(max_body);
    http.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        set_cors_headers(response);
    });
    auto limiter = std::make_shared<PostLimiter>(std::move(clock));
    auto shared_callback = std::make_shared<const PostCallback>(std::move(callback));
    // Every route that may get a body reads it itself (the library reads
    // none before such a route), so that only the payload limit applies.
    for (const auto& [path, kind] : {std::pair{"/flash/add", PostKind::add},
                                     std::pair{"/flash/addcrypted2", PostKind::addcrypted2}}) {
        http.Post(path, [kind, limiter, shared_callback](const httplib::Request& request, httplib::Response& response,
                                                         const httplib::ContentReader& reader) {
            post_answer(kind, *limiter, *shared_callback, request, response, reader);
        });
    }
    http.Get(".*", fallback_answer);
    http.Post(".*", fallback_after_body);
    http.Put(".*", fallback_after_body);
    http.Patch(".*", fallback_after_body);
    // A DELETE without a length reaches the plain route.
    http.Delete(".*", fallback_after_body);
    http.Delete(".*", fallback_answer);
    http.Options(".*", fallback_answer);

    const std::string host = address.address().to_string();
    const int port = address.port() == 0 ? http.bind_to_any_port(host)
                                         : (http.bind_to_port(host, address.port()) ? address.port() : -1);
    if (port < 0) return std::unexpected(engine::bind_error(address));
    Listener listener;
    listener.address_ = {address.address(), static_cast<std::uint16_t>(port)};
    listener.server_ = std::move(server);
    Listener::Server* const serving = listener.server_.get();
    serving->thread = std::thread([serving] {
        ::pthread_setname_np(::pthread_self(), "cnl");
        if (!serving->http.listen_after_bind())
            logging::logger("qrv_cnl")->warn("Click'n'Load stopped: {}", std::error_code(errno, std::system_category()).message());
        serving->finished = true;
    });
    // The library's stop() does nothing before the server runs.
    while (!serving->http.is_running() && !serving->finished) std::this_thread::yield();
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
    server_->http.stop();
    if (server_->thread.joinable()) server_->thread.join();
}

}  // namespace harvel::cnl
