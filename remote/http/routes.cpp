#include "remote/http/routes.h"

#include <asio/ip/address.hpp>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/naming/unicode_text.h"
#include "engine/serving/request_body.h"
#include "ipc/answers/answer_fields.h"
#include "ipc/request.h"
#include "json/record_writer.h"
#include "logging/named_logger.h"
#include "remote/http/host_rules.h"
#include "remote/http/page_files.h"
#include "remote/lib/remote_control.h"
#include "remote/wire/body_reader.h"

namespace harvel::remote {

namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

constexpr std::chrono::seconds answer_wait{5};
constexpr std::string_view json_type = "application/json";
constexpr std::string_view too_long_text = "Failed to buffer the request body: length limit exceeded";

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> security_headers{{
    {"content-security-policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
     "manifest-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    {"x-content-type-options", "nosniff"},
    {"x-frame-options", "DENY"},
    {"referrer-policy", "no-referrer"},
    {"cache-control", "no-store"},
    {"cross-origin-opener-policy", "same-origin"},
    {"cross-origin-resource-policy", "same-origin"},
}};

// The routes by path with their methods, for the 405 of a known path.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> route_methods{{
    {"/", "GET, HEAD"},
    {"/app.js", "GET, HEAD"},
    {"/app.css", "GET, HEAD"},
    {"/icon.png", "GET, HEAD"},
    {"/manifest.webmanifest", "GET, HEAD"},
    {"/api/texts", "GET, HEAD"},
    {"/api/pair", "POST"},
    {"/api/list", "GET, HEAD"},
    {"/api/add", "POST"},
    {"/api/torrent", "POST"},
    {"/api/act", "POST"},
    {"/api/queue", "POST"},
    {"/api/forget", "POST"},
}};

// The guard's refusals go out without the security headers; the request
// is served on this thread from the guard to the written answer.
thread_local bool refused_by_guard = false;

std::optional<std::string> visible_header(const Request& request, const char* name) {
    if (!request.has_header(name)) return std::nullopt;
    std::string value = request.get_header_value(name);
    if (!is_visible_ascii(value)) return std::nullopt;
    return value;
}

void json_answer(Response& response, int status, std::string body) {
    response.status = status;
    response.set_content(std::move(body), std::string(json_type));
}

void plain_refusal(Response& response, const WireRefusal& refusal) {
    response.status = refusal.status;
    response.set_content(refusal.text, "text/plain; charset=utf-8");
}

void too_long(Response& response) {
    response.status = 413;
    response.set_content(std::string(too_long_text), "text/plain; charset=utf-8");
    response.set_header("Connection", "close");
}

// The body, or none when it passed `limit` (the answer is then set).
using BodySource = std::function<std::optional<std::string>(std::size_t limit, Response& response)>;

BodySource read_from(const Request& request, const httplib::ContentReader& reader) {
    return [&request, &reader](std::size_t limit, Response& response) -> std::optional<std::string> {
        auto body = engine::read_body(request, reader, limit, response);
        if (!body) {
            too_long(response);
            return std::nullopt;
        }
        return std::move(body->bytes);
    };
}

BodySource already_read(const Request& request) {
    return [&request](std::size_t limit, Response& response) -> std::optional<std::string> {
        if (request.body.size() > limit) {
            too_long(response);
            return std::nullopt;
        }
        return request.body;
    };
}

std::string peer_address(const Request& request) {
    asio::error_code error;
    const auto address = asio::ip::make_address(request.remote_addr, error);
    return error ? request.remote_addr : address.to_string();
}

std::string first_chars(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t kept = 0; at < text.size() && kept < count; ++kept) at += engine::utf8_char_at(text, at).size;
    return std::string(text.substr(0, at));
}

class Api {
public:
    explicit Api(std::shared_ptr<const ServerState> state) : state_(std::move(state)) {}

    // None when the server stopped under the request.
    std::shared_ptr<RemoteControl> control(Response& response) const {
        auto control = state_->control.lock();
        if (!control) error_answer(response, 503, "stopped");
        return control;
    }

    std::optional<Device> paired_device(const Request& request, RemoteControl& control, Response& response) const {
        const auto value = visible_header(request, "Authorization");
        constexpr std::string_view scheme = "Bearer ";
        std::optional<Device> device;
        if (value && value->starts_with(scheme)) {
            const std::string_view token = engine::trim_white_space(std::string_view(*value).substr(scheme.size()));
            if (!token.empty() && token.size() <= longest_token) device = control.check_token(token);
        }
        if (!device) error_answer(response, 401, "not-paired");
        return device;
    }

    void ask_app(RemoteControl& control, ipc::IpcRequest request, Response& response) const {
        request.from_remote = true;
        auto answer = ipc::ask_in_process(control.inbox(), std::move(request), answer_wait);
        if (!answer) return error_answer(response, 503, "no-answer");
        json_answer(response, 200, std::move(*answer));
    }

    // A route that needs a paired device and reads a JSON body.
    template <class Body>
    void with_body(const Request& request, Response& response, const BodySource& source,
                   const std::function<void(RemoteControl&, Body)>& handle) const {
        auto remote = control(response);
        if (!remote || !paired_device(request, *remote, response)) return;
        auto bytes = source(body_limit, response);
        if (!bytes) return;
        auto body = read_body<Body>(request.get_header_value("Content-Type"), *bytes);
        if (!body) return plain_refusal(response, body.error());
        handle(*remote, std::move(*body));
    }

    void texts(const Request& request, Response& response) const {
        auto remote = control(response);
        if (!remote) return;
        auto query = read_texts_query(query_of(request));
        if (!query) return plain_refusal(response, query.error());
        json_answer(response, 200, texts_answer_json(remote->texts(first_chars(query->lang, longest_languages))));
    }

    void pair(const Request& request, Response& response, const BodySource& source) const {
        auto remote = control(response);
        if (!remote) return;
        auto bytes = source(body_limit, response);
        if (!bytes) return;
        auto body = read_body<PairBody>(request.get_header_value("Content-Type"), *bytes);
        if (!body) return plain_refusal(response, body.error());
        const std::string address = peer_address(request);
        const PairOutcome outcome = remote->check_pairing_code(body->code, address);
        const auto log = logging::registered_or_stderr_logger("qrv_remote::http");
        if (std::holds_alternative<TooSoon>(outcome)) return error_answer(response, 429, "too-soon");
        if (std::holds_alternative<NoCode>(outcome)) return error_answer(response, 410, "no-code");
        if (const auto* wrong = std::get_if<WrongCode>(&outcome)) {
            if (log) log->info("remote control: a wrong pairing code ({})", address);
            return json_answer(response, 403, wrong_code_answer_json(wrong->left));
        }
        auto added = remote->add_device(body->name);
        if (!added) {
            if (log) log->error("remote control: no device paired: {}", added.error());
            return error_answer(response, 500, "no-random-bytes");
        }
        remote->note_paired(added->first.name);
        if (log) log->info("remote control: {} paired ({})", added->first.name, address);
        remote->inbox().wake();
        json_answer(response, 200, paired_answer_json(added->first, added->second));
    }

    void list(const Request& request, Response& response) const {
        auto remote = control(response);
        if (!remote || !paired_device(request, *remote, response)) return;
        ipc::IpcRequest asked;
        asked.query = "list";
        ask_app(*remote, std::move(asked), response);
    }

    void add(const Request& request, Response& response, const BodySource& source) const {
        with_body<AddBody>(request, response, source, [&](RemoteControl& remote, AddBody body) {
            const std::string_view url = engine::trim_white_space(body.url);
            if (url.empty() || url.size() > longest_address) return error_answer(response, 400, "bad-address");
            ipc::IpcRequest asked;
            asked.url = std::string(url);
            asked.category = unless_empty(std::move(body.category));
            asked.queue = unless_empty(std::move(body.queue));
            asked.later = !body.start;
            asked.silent = true;
            ask_app(remote, std::move(asked), response);
        });
    }

    void torrent(const Request& request, Response& response, const BodySource& source) const {
        auto remote = control(response);
        if (!remote || !paired_device(request, *remote, response)) return;
        auto query = read_torrent_query(query_of(request));
        if (!query) return plain_refusal(response, query.error());
        auto bytes = source(torrent_body_limit, response);
        if (!bytes) return;
        if (bytes->empty() || bytes->front() != 'd') return error_answer(response, 400, "not-a-torrent");
        ipc::IpcRequest asked;
        asked.torrent_bytes = std::move(*bytes);
        asked.category = unless_empty(std::move(query->category));
        asked.queue = unless_empty(std::move(query->queue));
        asked.later = !query->start;
        asked.silent = true;
        ask_app(*remote, std::move(asked), response);
    }

    void act(const Request& request, Response& response, const BodySource& source) const {
        with_body<ActBody>(request, response, source, [&](RemoteControl& remote, ActBody body) {
            static constexpr std::string_view actions[] = {"pause", "start", "remove", "delete"};
            if (std::ranges::find(actions, body.action) == std::end(actions) || body.ids.size() > most_ids) {
                return error_answer(response, 400, "bad-action");
            }
            ipc::IpcRequest asked;
            asked.action = std::move(body.action);
            asked.ids = std::move(body.ids);
            ask_app(remote, std::move(asked), response);
        });
    }

    void queue(const Request& request, Response& response, const BodySource& source) const {
        with_body<QueueBody>(request, response, source, [&](RemoteControl& remote, QueueBody body) {
            ipc::IpcRequest asked;
            asked.action = body.start ? "start_queue" : "stop_queue";
            asked.queue = std::move(body.name);
            ask_app(remote, std::move(asked), response);
        });
    }

    void forget(const Request& request, Response& response) const {
        auto remote = control(response);
        if (!remote) return;
        const auto device = paired_device(request, *remote, response);
        if (!device) return;
        remote->forget_device(device->id);
        remote->inbox().wake();
        response.status = 204;
    }

private:
    static std::optional<std::string> unless_empty(std::optional<std::string> text) {
        if (text && text->empty()) text.reset();
        return text;
    }

    static std::string query_of(const Request& request) {
        const std::size_t mark = request.target.find('?');
        return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
    }

    std::shared_ptr<const ServerState> state_;
};

HandlerResponse guard(const ServerState& state, const Request& request, Response& response) {
    refused_by_guard = true;
    auto control = state.control.lock();
    if (!control || control->generation() != state.generation) {
        error_answer(response, 503, "stopped");
        return HandlerResponse::Handled;
    }
    const std::string host = visible_header(request, "Host").value_or(std::string());
    if (!is_answered_host(host_without_port(host), state.hosts)) {
        error_answer(response, 421, "unknown-host");
        return HandlerResponse::Handled;
    }
    if (request.path.starts_with("/api/") &&
        !origin_allowed({visible_header(request, "Sec-Fetch-Site"), visible_header(request, "Origin")}, host)) {
        error_answer(response, 403, "other-origin");
        return HandlerResponse::Handled;
    }
    refused_by_guard = false;
    return HandlerResponse::Unhandled;
}

void stamp_security_headers(Response& response) {
    for (const auto& [name, value] : security_headers) {
        response.headers.erase(std::string(name));
        response.set_header(std::string(name), std::string(value));
    }
}

// A known path asked with another method: 405 with the methods it takes.
HandlerResponse fill_errors(const Request& request, Response& response) {
    if (response.status == 404 && response.body.empty()) {
        for (const auto& [path, methods] : route_methods) {
            if (request.path == path) {
                response.status = 405;
                response.set_header("Allow", std::string(methods));
            }
        }
    } else if (response.status == 413 && response.body.empty()) {
        too_long(response);
    }
    return HandlerResponse::Unhandled;
}

}  // namespace

void error_answer(Response& response, int status, std::string_view code) {
    std::string error(code);
    std::ranges::replace(error, '-', ' ');
    const auto body = json::write_record(ipc::ErrorAnswer{error, std::string(code)});
    json_answer(response, status, body ? *body : std::string());
}

void install_routes(httplib::Server& server, std::shared_ptr<const ServerState> state) {
    auto api = std::make_shared<const Api>(state);
    server.set_payload_max_length(torrent_body_limit);
    server.set_pre_routing_handler(
        [state](const Request& request, Response& response) { return guard(*state, request, response); });
    server.set_post_routing_handler([](const Request&, Response& response) {
        if (!refused_by_guard) stamp_security_headers(response);
        refused_by_guard = false;
    });
    server.set_error_handler(httplib::Server::HandlerWithResponse(fill_errors));

    for (const PageFile* file = page_files_begin(); file != page_files_end(); ++file) {
        server.Get(std::string(file->path), [file](const Request&, Response& response) {
            response.set_content(std::string(file->bytes), std::string(file->content_type));
        });
    }
    server.Get("/api/texts", [api](const Request& request, Response& response) { api->texts(request, response); });
    server.Get("/api/list", [api](const Request& request, Response& response) { api->list(request, response); });

    using BodyRoute = void (Api::*)(const Request&, Response&, const BodySource&) const;
    const std::pair<const char*, BodyRoute> body_routes[] = {
        {"/api/pair", &Api::pair}, {"/api/add", &Api::add},     {"/api/torrent", &Api::torrent},
        {"/api/act", &Api::act},   {"/api/queue", &Api::queue},
    };
    for (const auto& [path, route] : body_routes) {
        // A body arrives through the reader; an empty one was read already.
        server.Post(path, [api, route](const Request& request, Response& response,
                                       const httplib::ContentReader& reader) {
            bool read = false;
            const BodySource source = read_from(request, reader);
            ((*api).*route)(request, response, [&](std::size_t limit, Response& answer) {
                read = true;
                return source(limit, answer);
            });
            if (!read) engine::skip_body(request, reader);
        });
        server.Post(path, [api, route](const Request& request, Response& response) {
            ((*api).*route)(request, response, already_read(request));
        });
    }
    server.Post("/api/forget", [api](const Request& request, Response& response) { api->forget(request, response); });
    server.Post("/api/forget",
                [api](const Request& request, Response& response, const httplib::ContentReader& reader) {
                    api->forget(request, response);
                    engine::skip_body(request, reader);
                });
}

}  // namespace harvel::remote
