// The POST through a client whose only resolver is the request's address,
// and the answer read whole, refused when longer than a DNS message can be.

#include "engine/dns/doh_over_http.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/http/client.h"
#include "engine/http/name_resolver.h"

namespace harvel::engine {
namespace {

using Posted = std::expected<DohAnswer, std::string>;

constexpr std::string_view dns_message_type = "application/dns-message";
// A DNS message's length field has 16 bits: a longer answer is no DNS.
constexpr std::size_t largest_dns_message = 65'535;

// Every name of the exchange is the DNS server's, at the address the
// request names.
class ServerAddress final : public NameResolver {
public:
    explicit ServerAddress(asio::ip::address server) : server_(std::move(server)) {}

    // Ignores the host and port it is asked for and hands back the one stored address, so no DNS
    // query is made for the server's own name.
    asio::awaitable<std::expected<std::vector<asio::ip::address>, ResolveError>> resolve(
        std::string, std::uint16_t) override {
        co_return std::vector<asio::ip::address>{server_};
    }

private:
    asio::ip::address server_;
};

// The last entry of `causes` becomes the text; an empty list gets a fixed sentence, because
// `back()` on an empty vector is undefined.
std::string failure_text(const ClientError& error) {
    if (error.causes.empty()) return "the request to the DNS server failed";
    return error.causes.back();
}

ClientSettings settings_for(const DohRequest& request) {
    ClientSettings settings;
    settings.resolver = std::make_shared<ServerAddress>(request.server);
    settings.adapter = request.binding;
    settings.extra_roots = request.extra_roots;
    settings.idle_connections = 1;
    // A time-out of zero means none was given: the client's own default limits then stay in force,
    // instead of limits of 0 ms.
    if (request.timeout.count() > 0) {
        settings.connect_timeout = request.timeout;
        settings.read_timeout = request.timeout;
    }
    return settings;
}

// Takes the body out of `request` without copying it, so `request.body` must not be read
// afterwards. The other fields stay as they were.
Request post_of(DohRequest& request, Url url) {
    Request post{.method = "POST", .url = std::move(url), .body = std::move(request.body)};
    post.headers.emplace("Content-Type", dns_message_type);
    post.headers.emplace("Accept", dns_message_type);
    return post;
}

asio::awaitable<Posted> read_answer(Response response) {
    DohAnswer answer;
    answer.status = response.head.status;
    // A missing header becomes an empty string. The type is passed on unchecked, so judging it is
    // left to whoever receives the DohAnswer.
    answer.content_type = std::string(response.head.headers.first("Content-Type").value_or(""));
    for (;;) {
        auto reading = response.body.next_chunk();
        ChunkResult chunk = co_await std::move(reading);
        if (!chunk) co_return std::unexpected(failure_text(chunk.error()));
        // `chunk` has two layers: the outer one holds a read error, the inner one is empty at the
        // end of the body. Only that end yields an answer; an error midway drops the bytes
        // gathered so far.
        if (!*chunk) co_return answer;
        // Checked before the bytes are appended, so `answer.body` never grows past the limit. With
        // 65,000 bytes held, a chunk of 535 still fits and one of 536 is refused.
        if (answer.body.size() + (*chunk)->size() > largest_dns_message) {
            co_return std::unexpected(
                std::string("the server's answer is longer than a DNS message"));
        }
        answer.body.insert(answer.body.end(), (*chunk)->begin(), (*chunk)->end());
    }
}

}  // namespace

// Each request gets a client of its own, since the resolver inside the settings knows just this
// request's server. The client stays in the coroutine's frame until the body is read to its end.
asio::awaitable<Posted> doh_over_http(DohRequest request) {
    auto url = Url::parse(request.url);
    if (!url) co_return std::unexpected("bad DNS server address: " + url.error());
    auto client = HttpClient::create(settings_for(request));
    if (!client) co_return std::unexpected(failure_text(client.error()));

    Request post = post_of(request, std::move(*url));
    auto sending = client->send_once(std::move(post), CancellationToken());
    auto response = co_await std::move(sending);
    if (!response) co_return std::unexpected(failure_text(response.error()));
    auto reading = read_answer(std::move(*response));
    co_return co_await std::move(reading);
}

void install_doh_over_http() { set_doh_exchange(doh_over_http); }

}  // namespace harvel::engine
