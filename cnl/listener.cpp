#include "cnl/listener.h"

#include <httplib.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "cnl/post_handling.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/listen_socket.h"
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

std::optional<std::string_view> first_header(const httplib::Request& request, const char* name) {
    const auto found = request.headers.find(name);
    if (found == request.headers.end()) return std::nullopt;
    return std::string_view(found->second);
}

void text_answer(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text + "\r\n", "text/plain; charset=utf-8");
}

}  // namespace

class Listener::Server final : public httplib::Server {
public:
    int listening_socket() const { return svr_sock_; }
    std::thread thread;
    std::atomic<bool> finished{false};
};

std::expected<Listener, std::error_code> start(const asio::ip::tcp::endpoint& address, PostCallback callback,
                                               Clock clock) {
    auto server = std::make_unique<Listener::Server>();
    server->set_socket_options(engine::reuse_address_only);
    server->set_payload_max_length(max_body);
    server->set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        set_cors_headers(response);
    });
    // The library parses form bodies itself, refusing those over 8 KiB,
    // and splits multipart ones; without the type every body arrives whole
    // and only the payload limit applies. The request is the library's own
    // object, handed over as const.
    server->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        const_cast<httplib::Request&>(request).headers.erase("Content-Type");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto limiter = std::make_shared<PostLimiter>(std::move(clock));
    auto shared_callback = std::make_shared<const PostCallback>(std::move(callback));
    for (const auto& [path, kind] : {std::pair{"/flash/add", PostKind::add},
                                     std::pair{"/flash/addcrypted2", PostKind::addcrypted2}}) {
        server->Post(path, [kind, limiter, shared_callback](const httplib::Request& request,
                                                            httplib::Response& response) {
            if (!engine::is_valid_utf8(request.body)) return text_answer(response, 400, "the body is not UTF-8");
            const SiteHeaders headers{first_header(request, "Origin"), first_header(request, "Referer")};
            const Answer answer = handle_post(kind, request.body, headers, *limiter, *shared_callback);
            text_answer(response, answer.status, answer.text);
        });
    }
    server->Get(".*", fallback_answer);
    server->Post(".*", fallback_answer);
    server->Put(".*", fallback_answer);
    server->Patch(".*", fallback_answer);
    server->Delete(".*", fallback_answer);
    server->Options(".*", fallback_answer);

    const std::string host = address.address().to_string();
    if (!server->bind_to_port(host, address.port()))
        return std::unexpected(engine::bind_error(address));
    Listener listener;
    const auto local = engine::bound_endpoint(server->listening_socket());
    if (!local) {
        server->stop();
        return std::unexpected(local.error());
    }
    listener.address_ = *local;
    listener.server_ = std::move(server);
    Listener::Server* const serving = listener.server_.get();
    serving->thread = std::thread([serving] {
        ::pthread_setname_np(::pthread_self(), "cnl");
        if (!serving->listen_after_bind())
            logging::logger("qrv_cnl")->warn("Click'n'Load stopped: {}", std::error_code(errno, std::system_category()).message());
        serving->finished = true;
    });
    // The library's stop() does nothing before the server runs.
    while (!serving->is_running() && !serving->finished) std::this_thread::yield();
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
    server_->stop();
    if (server_->thread.joinable()) server_->thread.join();
}

}  // namespace harvel::cnl
