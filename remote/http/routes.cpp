/*
 * Turns a request into an answer. `Router::answer` turns away unknown methods, runs the guard over
 * the server's generation, Host and Origin, then routes to a page file, an API handler or a 405 or
 * 404, and stamps the security headers last. Handlers that act for a device check its token before
 * they read a body, then mostly pass an `IpcRequest` to the app's inbox and wait for its answer.
 * `ServerState` holds the remote control weakly, so each handler takes a strong reference of its
 * own, and a server that has stopped gives 503.
 */
#include "remote/http/routes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/naming/unicode_text.h"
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

// The longest a handler holds its thread for the app; after that the peer gets 503.
constexpr std::chrono::seconds answer_wait{5};
constexpr std::string_view json_type = "application/json";
constexpr std::string_view plain_type = "text/plain; charset=utf-8";
constexpr std::string_view too_long_text = "Failed to buffer the request body: length limit exceeded";

// The policy lets the page load its own scripts and styles only, so inline ones added to the page
// would be blocked. Images may also come from `data:` addresses.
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

// A value with other bytes counts as absent: a Host written in raw UTF-8 is judged as an empty
// one.
std::optional<std::string> visible_header(const Request& request, std::string_view name) {
    const std::string* value = request.headers.find(name);
    if (!value || !is_visible_ascii(*value)) return std::nullopt;
    return *value;
}

void set_content(Answer& answer, std::string body, std::string_view type) {
    answer.body = std::move(body);
    answer.content_type = std::string(type);
}

void json_answer(Answer& answer, int status, std::string body) {
    answer.status = status;
    set_content(answer, std::move(body), json_type);
}

void plain_refusal(Answer& answer, const WireRefusal& refusal) {
    answer.status = refusal.status;
    set_content(answer, refusal.text, plain_type);
}

void too_long(Answer& answer) {
    answer.status = 413;
    set_content(answer, std::string(too_long_text), plain_type);
    // Part of the body may still be unread on the connection, where it would be taken for the next
    // request.
    answer.headers.set("Connection", "close");
}

// The body, or none when it could not be read whole within `limit` (the
// answer is then set).
std::optional<std::string> body_of(const Request& request, std::size_t limit, Answer& answer) {
    auto body = request.body(limit);
    if (!body) {
        too_long(answer);
        return std::nullopt;
    }
    return std::move(*body);
}

// Counts characters but cuts between bytes: "né" and a count of 2 keep 3 bytes, where a cut at 2
// bytes would split the é.
std::string first_chars(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t kept = 0; at < text.size() && kept < count; ++kept) at += engine::utf8_char_at(text, at).size;
    return std::string(text.substr(0, at));
}

// Made anew for each request that passes the guard. A handler fills the answer it is given; a
// helper that finds a reason to refuse sets the answer itself and returns nothing, so the handler
// only has to return.
class Api {
public:
    explicit Api(std::shared_ptr<const ServerState> state) : state_(std::move(state)) {}

    // None when the server stopped under the request.
    std::shared_ptr<RemoteControl> control(Answer& response) const {
        // The strong reference keeps the remote control alive until the handler is done, even if
        // its owner lets go meanwhile.
        auto control = state_->control.lock();
        if (!control) error_answer(response, 503, "stopped");
        return control;
    }

    // A missing header, another scheme, an overlong token and an unknown one all end in the same
    // 401, so the peer does not learn which it was.
    std::optional<Device> paired_device(const Request& request, RemoteControl& control, Answer& response) const {
        const auto value = visible_header(request, "Authorization");
        constexpr std::string_view scheme = "Bearer ";
        std::optional<Device> device;
        if (value && value->starts_with(scheme)) {
            const std::string_view token = engine::trim_white_space(std::string_view(*value).substr(scheme.size()));
            // The length is checked first, so an overlong token is refused without a lookup.
            if (!token.empty() && token.size() <= longest_token) device = control.check_token(token);
        }
        if (!device) error_answer(response, 401, "not-paired");
        return device;
    }

    // Each request to the app goes through here, which is why the remote mark is set in this place
    // and not by the handlers. The app's answer is passed on unchanged with status 200, whatever
    // it reports, so a client must read the body to learn how the request went.
    void ask_app(RemoteControl& control, ipc::IpcRequest request, Answer& response) const {
        request.from_remote = true;
        auto answer = ipc::ask_in_process(control.inbox(), std::move(request), answer_wait);
        if (!answer) return error_answer(response, 503, "no-answer");
        json_answer(response, 200, std::move(*answer));
    }

    // A route that needs a paired device and reads a JSON body.
    template <class Body>
    void with_body(const Request& request, Answer& response,
                   const std::function<void(RemoteControl&, Body)>& handle) const {
        auto remote = control(response);
        // The token comes before the body, so an unpaired peer is turned away before its body is
        // asked for.
        if (!remote || !paired_device(request, *remote, response)) return;
        auto bytes = body_of(request, body_limit, response);
        if (!bytes) return;
        auto body = read_body<Body>(request.headers.value("Content-Type"), *bytes);
        if (!body) return plain_refusal(response, body.error());
        handle(*remote, std::move(*body));
    }

    // Asks for no token, so the page can show its words before the device is paired. An overlong
    // language list is shortened, not refused.
    void texts(const Request& request, Answer& response) const {
        auto remote = control(response);
        if (!remote) return;
        auto query = read_texts_query(request.query);
        if (!query) return plain_refusal(response, query.error());
        json_answer(response, 200, texts_answer_json(remote->texts(first_chars(query->lang, longest_languages))));
    }

    // Trades a typed code for a token. The code stands in for the token the other routes ask for,
    // and the outcome of the check decides the status: 429 for a try too soon, 410 without a code
    // on offer, 403 with the number of tries left for a wrong one.
    void pair(const Request& request, Answer& response) const {
        auto remote = control(response);
        if (!remote) return;
        auto bytes = body_of(request, body_limit, response);
        if (!bytes) return;
        auto body = read_body<PairBody>(request.headers.value("Content-Type"), *bytes);
        if (!body) return plain_refusal(response, body.error());
        const std::string& address = request.remote_address;
        const PairOutcome outcome = remote->check_pairing_code(body->code, address);
        const auto log = logging::registered_or_stderr_logger("qrv_remote::http");
        if (std::holds_alternative<TooSoon>(outcome)) return error_answer(response, 429, "too-soon");
        if (std::holds_alternative<NoCode>(outcome)) return error_answer(response, 410, "no-code");
        if (const auto* wrong = std::get_if<WrongCode>(&outcome)) {
            if (log) log->info("remote control: a wrong pairing code ({})", address);
            return json_answer(response, 403, wrong_code_answer_json(wrong->left));
        }
        // `PairingState::check` drops the code on a match, so when adding fails here the user
        // needs a new code to try again.
        auto added = remote->add_device(body->name);
        if (!added) {
            if (log) log->error("remote control: no device paired: {}", added.error());
            return error_answer(response, 500, "no-random-bytes");
        }
        // The stored name is noted, already cleaned, not the one the peer sent.
        remote->note_paired(added->first.name);
        if (log) log->info("remote control: {} paired ({})", added->first.name, address);
        // No request passes through the inbox on this route, so the app is woken by hand to notice
        // the new device.
        remote->inbox().wake();
        json_answer(response, 200, paired_answer_json(added->first, added->second));
    }

    void list(const Request& request, Answer& response) const {
        auto remote = control(response);
        // There is no body to read here, so the token check is made directly instead of through
        // `with_body`.
        if (!remote || !paired_device(request, *remote, response)) return;
        ipc::IpcRequest asked;
        asked.query = "list";
        ask_app(*remote, std::move(asked), response);
    }

    void add(const Request& request, Answer& response) const {
        with_body<AddBody>(request, response, [&](RemoteControl& remote, AddBody body) {
            const std::string_view url = engine::trim_white_space(body.url);
            // Measured after trimming: an address of spaces alone counts as empty, and spaces
            // around a long one do not count against it.
            if (url.empty() || url.size() > longest_address) return error_answer(response, 400, "bad-address");
            ipc::IpcRequest asked;
            asked.url = std::string(url);
            asked.category = unless_empty(std::move(body.category));
            asked.queue = unless_empty(std::move(body.queue));
            // The wire and the app say it the opposite way round: `start` true becomes `later`
            // false.
            asked.later = !body.start;
            asked.silent = true;
            ask_app(remote, std::move(asked), response);
        });
    }

    // The body is the torrent file itself, so the category, the queue and the start flag travel in
    // the query, and the body has a limit of its own.
    void torrent(const Request& request, Answer& response) const {
        auto remote = control(response);
        if (!remote || !paired_device(request, *remote, response)) return;
        // Read before the body, so a bad query is refused without buffering a whole file.
        auto query = read_torrent_query(request.query);
        if (!query) return plain_refusal(response, query.error());
        auto bytes = body_of(request, torrent_body_limit, response);
        if (!bytes) return;
        // A torrent file is a bencoded dictionary and begins with 'd', so a web page sent by
        // mistake stops here. Nothing past that byte is looked at. The empty test must come first,
        // as an empty body has no first byte to read.
        if (bytes->empty() || bytes->front() != 'd') return error_answer(response, 400, "not-a-torrent");
        ipc::IpcRequest asked;
        asked.torrent_bytes = std::move(*bytes);
        asked.category = unless_empty(std::move(query->category));
        asked.queue = unless_empty(std::move(query->queue));
        asked.later = !query->start;
        asked.silent = true;
        ask_app(*remote, std::move(asked), response);
    }

    void act(const Request& request, Answer& response) const {
        with_body<ActBody>(request, response, [&](RemoteControl& remote, ActBody body) {
            static constexpr std::string_view actions[] = {"pause", "start", "remove", "delete"};
            // The list is closed because the same `action` field also carries "start_queue" and
            // "stop_queue" from the queue route; a body must not reach those, or any other action,
            // from here.
            if (std::ranges::find(actions, body.action) == std::end(actions) || body.ids.size() > most_ids) {
                return error_answer(response, 400, "bad-action");
            }
            ipc::IpcRequest asked;
            asked.action = std::move(body.action);
            asked.ids = std::move(body.ids);
            ask_app(remote, std::move(asked), response);
        });
    }

    void queue(const Request& request, Answer& response) const {
        with_body<QueueBody>(request, response, [&](RemoteControl& remote, QueueBody body) {
            ipc::IpcRequest asked;
            // The action is picked from a flag, so the only text of the peer that reaches the app
            // is the queue's name.
            asked.action = body.start ? "start_queue" : "stop_queue";
            asked.queue = std::move(body.name);
            ask_app(remote, std::move(asked), response);
        });
    }

    // Removes the device that asks, found by its own token, so no device can name another one to
    // remove.
    void forget(const Request& request, Answer& response) const {
        auto remote = control(response);
        if (!remote) return;
        const auto device = paired_device(request, *remote, response);
        if (!device) return;
        remote->forget_device(device->id);
        remote->inbox().wake();
        // 204 means no content, so the body and its type stay unset.
        response.status = 204;
    }

private:
    // A field left blank arrives as "" and is sent on as absent, so the app sees one form of "none
    // chosen".
    static std::optional<std::string> unless_empty(std::optional<std::string> text) {
        if (text && text->empty()) text.reset();
        return text;
    }

    std::shared_ptr<const ServerState> state_;
};

// False when the guard refused the request (the answer is then set).
bool passes_guard(const ServerState& state, const Request& request, Answer& answer) {
    // Connections of a stopped server end in their own time, so a request may still come in under
    // an older generation. It is refused here, before that server's outdated host names are used.
    auto control = state.control.lock();
    if (!control || control->generation() != state.generation) {
        error_answer(answer, 503, "stopped");
        return false;
    }
    const std::string host = visible_header(request, "Host").value_or(std::string());
    // Host must be settled before Origin: the origin check only compares the two, and a page
    // served under a foreign name would match its own Host.
    if (!is_answered_host(host_without_port(host), state.hosts)) {
        error_answer(answer, 421, "unknown-host");
        return false;
    }
    // Page files are left out of the origin check, so a link on another site can still open the
    // page.
    if (request.path.starts_with("/api/") &&
        !origin_allowed({visible_header(request, "Sec-Fetch-Site"), visible_header(request, "Origin")}, host)) {
        error_answer(answer, 403, "other-origin");
        return false;
    }
    return true;
}

// Runs after routing, so a new route gets these headers without setting them, and so do the 404
// and 405 answers.
void stamp_security_headers(Answer& answer) {
    for (const auto& [name, value] : security_headers) answer.headers.set(name, value);
}

using ApiRoute = void (Api::*)(const Request&, Answer&) const;

struct ApiEntry {
    std::string_view path;
    std::string_view method;
    ApiRoute route;
};

// HEAD needs no rows of its own, since `route` looks it up as GET. A path added here belongs in
// `route_methods` too; otherwise a wrong method on it gives 404 instead of 405.
constexpr std::array<ApiEntry, 8> api_routes{{
    {"/api/texts", "GET", &Api::texts},
    {"/api/list", "GET", &Api::list},
    {"/api/pair", "POST", &Api::pair},
    {"/api/add", "POST", &Api::add},
    {"/api/torrent", "POST", &Api::torrent},
    {"/api/act", "POST", &Api::act},
    {"/api/queue", "POST", &Api::queue},
    {"/api/forget", "POST", &Api::forget},
}};

// The methods a request line may name.
constexpr std::array<std::string_view, 10> known_methods{
    "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI",
};

void route(const Api& api, const Request& request, Answer& answer) {
    // HEAD takes the GET route, and its answer is built the same way, body included.
    const std::string_view method = request.method == "HEAD" ? std::string_view("GET") : request.method;
    for (const PageFile* file = page_files_begin(); file != page_files_end(); ++file) {
        if (method == "GET" && request.path == file->path) {
            return set_content(answer, std::string(file->bytes), file->content_type);
        }
    }
    for (const ApiEntry& entry : api_routes) {
        if (method == entry.method && request.path == entry.path) return (api.*entry.route)(request, answer);
    }
    // A known path asked with another method: 405 with the methods it takes.
    for (const auto& [path, methods] : route_methods) {
        if (request.path == path) {
            answer.status = 405;
            answer.headers.set("Allow", methods);
            return;
        }
    }
    // Paths match exactly, so "/api/list/" ends here although "/api/list" is a route.
    answer.status = 404;
}

}  // namespace

// The code doubles as the message: "no-code" is written as the text "no code" beside the code
// "no-code". If the record cannot be written, the status still goes out, with an empty body.
void error_answer(Answer& answer, int status, std::string_view code) {
    std::string error(code);
    std::ranges::replace(error, '-', ' ');
    const auto body = json::write_record(ipc::ErrorAnswer{error, std::string(code)});
    json_answer(answer, status, body ? *body : std::string());
}

Router::Router(std::shared_ptr<const ServerState> state) : state_(std::move(state)) {}

Answer Router::answer(Request& request) const {
    // A method outside the list, such as "FOO", is a 400 before the guard runs; a listed one
    // without a route, such as PUT on "/api/add", gets its 405 later.
    if (std::ranges::find(known_methods, request.method) == known_methods.end()) return unreadable();
    Answer answer;
    // The guard's refusals go out without the security headers.
    if (!passes_guard(*state_, request, answer)) return answer;
    route(Api(state_), request, answer);
    stamp_security_headers(answer);
    return answer;
}

// Closes the connection, because after a request that was not understood the start of the next one
// cannot be relied on.
Answer Router::unreadable() const {
    Answer answer;
    answer.status = 400;
    answer.headers.set("Connection", "close");
    stamp_security_headers(answer);
    return answer;
}

}  // namespace harvel::remote
