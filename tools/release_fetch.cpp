/*
 * Fetches small release files into memory and turns each engine failure into an InstallError.
 * fetch_bytes makes one request and reads a bounded body; fetch_signed_list calls it twice, list
 * first, and returns the list only after the signature check passes.
 */
#include "tools/release_fetch.h"

#include "engine/naming/unicode_text.h"
#include "engine/request/page_body.h"
#include "engine/request/page_fetch.h"

namespace harvel::tools {
namespace {

InstallError http_error(engine::ClientError error) {
    return InstallError{InstallError::Http{std::make_shared<const engine::ClientError>(std::move(error))}};
}

// A network failure already carries a ClientError, which is passed on as it is. Others get a new
// one with the host and the error's text as cause; only an HTTP status also sets category and
// status.
InstallError http_error(const engine::DownloadError& error, const std::string& host) {
    if (const auto* network = error.get<engine::DownloadError::Network>())
        return InstallError{InstallError::Http{network->error}};
    engine::ClientError failure;
    failure.host = host;
    if (const auto* status = error.get<engine::DownloadError::HttpStatus>()) {
        failure.category = engine::ClientError::Category::Status;
        failure.status = status->status;
    }
    failure.causes.push_back(error.text());
    return http_error(std::move(failure));
}

}  // namespace

asio::awaitable<std::expected<std::string, InstallError>> fetch_bytes(engine::DownloadOptions options,
                                                                     engine::PlainClient client,
                                                                     std::string_view address) {
    auto url = engine::Url::parse(address);
    if (!url) co_return std::unexpected(InstallError{InstallError::BadRelease{url.error()}});
    const std::string host = url->host();
    auto answer = co_await engine::page_request(std::move(options), std::move(*url), std::move(client),
                                                engine::CancellationToken());
    if (!answer) co_return std::unexpected(http_error(answer.error(), host));
    // One byte more than allowed tells a body at the limit from a longer one.
    auto body = co_await engine::read_page_body(std::move(answer->response), engine::CancellationToken(),
                                                fetch_limit + 1);
    if (!body) co_return std::unexpected(http_error(body.error(), host));
    // The limit is 8388608 bytes and the read was allowed 8388609: a body of exactly the limit
    // passes, while one that fills the extra byte is refused instead of being cut short unnoticed.
    if (body->size() > fetch_limit) {
        engine::ClientError too_large;
        too_large.category = engine::ClientError::Category::Body;
        too_large.host = host;
        too_large.causes.emplace_back("the answer is larger than 8 MiB");
        co_return std::unexpected(http_error(std::move(too_large)));
    }
    co_return std::string(body->begin(), body->end());
}

// signature_address is first read after the list has arrived, so both address views must stay
// valid until the coroutine ends.
asio::awaitable<std::expected<std::string, InstallError>> fetch_signed_list(engine::DownloadOptions options,
                                                                           engine::PlainClient client,
                                                                           std::string_view list_address,
                                                                           std::string_view signature_address,
                                                                           ListCheck check) {
    // Options and client are copied here because the signature request needs them again; that last
    // use moves them.
    auto list = co_await fetch_bytes(options, client, list_address);
    if (!list) co_return std::unexpected(list.error());
    auto signature = co_await fetch_bytes(std::move(options), std::move(client), signature_address);
    if (!signature) co_return std::unexpected(signature.error());
    // The check runs on the bytes as received. Replacing invalid UTF-8 first could change them and
    // make a good signature fail. check.verify must be set, since calling an empty std::function
    // throws.
    if (!check.verify(*list, *signature))
        co_return std::unexpected(InstallError{InstallError::BadSignature{check.key}});
    co_return engine::utf8_lossy(*list);
}

}  // namespace harvel::tools
