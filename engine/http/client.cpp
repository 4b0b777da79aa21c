// Creating a client, and the redirect loop: each hop put to the policy, a
// short body drained so its connection is pooled, the request rewritten.

#include "engine/http/client.h"

#include "engine/http/curl_error.h"
#include "engine/http/curl_global.h"
#include "engine/http/detail/client_core.h"
#include "engine/http/exchange.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {
namespace {

using Category = ClientError::Category;

// A redirect's own body is read this far so its connection can be pooled;
// a longer one is cut off with its connection.
constexpr std::size_t redirect_body_drain = 64 * 1024;

ClientError build_error(std::string text) {
    return client_failure(Category::Build, {std::move(text)});
}

bool is_header_value(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

asio::awaitable<void> drain(Body& body, const CancellationToken& cancel) {
    std::size_t read = 0;
    while (read <= redirect_body_drain) {
        auto chunk = co_await body.next_chunk(cancel);
        if (!chunk || !*chunk) co_return;
        read += (*chunk)->size();
    }
}

}  // namespace

std::expected<HttpClient, ClientError> HttpClient::create(ClientSettings settings) {
    ensure_curl_initialized();
    if (!settings.resolver) return std::unexpected(build_error("no name resolver"));
    if (!is_header_value(settings.user_agent)) {
        return std::unexpected(build_error("invalid User-Agent"));
    }
    // A bad extra root fails the client at once; the system's roots wait
    // for the first request that needs them.
    if (auto extra = parse_extra_roots(settings.extra_roots); !extra) {
        return std::unexpected(build_error(extra.error().text));
    }
    auto core = std::make_shared<detail::ClientCore>(std::move(settings));
    return HttpClient(std::move(core));
}

HttpClient::HttpClient(std::shared_ptr<const detail::ClientCore> core) : core_(std::move(core)) {}

const ClientSettings& HttpClient::settings() const { return core_->settings; }

asio::awaitable<std::expected<Response, ClientError>> HttpClient::send(Request request) {
    return send(std::move(request), CancellationToken());
}

asio::awaitable<std::expected<Response, ClientError>> HttpClient::send_once(
    Request request, CancellationToken cancel) {
    return exchange(core_, std::move(request), std::move(cancel));
}

asio::awaitable<std::expected<Response, ClientError>> HttpClient::send(Request request,
                                                                       CancellationToken cancel) {
    const ClientSettings& settings = core_->settings;
    std::vector<Url> visited{request.url};
    for (;;) {
        // Built apart from the co_await: g++ 12 mishandles temporaries that
        // live across a suspension (detail/wake.h).
        auto hop = exchange(core_, request, cancel);
        auto response = co_await std::move(hop);
        if (!response) co_return std::move(response);
        response->visited = visited;
        const ResponseHead& head = response->head;
        const auto next = redirect_target(head.status, head.headers.first("Location"), head.url);
        if (!next) co_return std::move(response);

        const RedirectStep step{.status = head.status, .next = *next, .visited = visited};
        const RedirectAction action =
            settings.redirect_policy ? settings.redirect_policy(step) : RedirectAction::follow();
        if (action.kind == RedirectAction::Kind::Stop) co_return std::move(response);
        if (action.kind == RedirectAction::Kind::Fail) co_return std::unexpected(action.error);
        if (visited.size() > max_redirects) co_return std::unexpected(too_many_redirects(request.url));

        co_await drain(response->body, cancel);
        if (cancel.is_cancelled()) co_return std::unexpected(cancelled_error());
        request = redirected_request(std::move(request), head.status, *next,
                                     settings.keep_credentials);
        visited.push_back(*next);
    }
}

}  // namespace harvel::engine
