// The resolver's questions put to a server over HTTPS: a POST per query, and
// each answer held to status 200 and the DNS message content type.

#include "engine/dns/detail/transports.h"
#include "engine/dns/detail/within.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine::detail {
namespace {

using Posted = std::expected<DohAnswer, std::string>;

bool is_dns_message(std::string_view content_type) {
    return ascii_lower(trim_white_space(content_type.substr(0, content_type.find(';')))) ==
           "application/dns-message";
}

std::expected<DnsMessage, std::string> message_of(Posted posted) {
    if (!posted) return std::unexpected(std::move(posted.error()));
    if (posted->status != 200) {
        return std::unexpected("the server answered with HTTP status " +
                               std::to_string(posted->status));
    }
    if (!is_dns_message(posted->content_type)) {
        return std::unexpected("the server's answer is not a DNS message (" + posted->content_type +
                               ")");
    }
    return std::move(posted->body);
}

// Holds its copy of the exchange until the POST ends, which may be after
// the look-up that asked for it was abandoned.
asio::awaitable<Posted> post(DohExchange exchange, DohRequest request) {
    co_return co_await exchange(std::move(request));
}

}  // namespace

asio::awaitable<Exchanged> exchange_over_https(DohExchange exchange, DohRequest request,
                                               std::vector<DnsMessage> queries) {
    std::vector<asio::awaitable<Posted>> posts;
    for (DnsMessage& query : queries) {
        DohRequest one = request;
        one.body = std::move(query);
        posts.push_back(post(exchange, std::move(one)));
    }
    auto posted = co_await all_within<Posted>(std::nullopt, std::move(posts));
    if (!posted) co_return std::unexpected(std::string("the question was abandoned"));

    std::vector<DnsMessage> answers;
    for (Posted& one : *posted) {
        auto answer = message_of(std::move(one));
        if (!answer) co_return std::unexpected(std::move(answer.error()));
        answers.push_back(std::move(*answer));
    }
    co_return answers;
}

}  // namespace harvel::engine::detail
