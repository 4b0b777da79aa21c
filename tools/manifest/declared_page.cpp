/*
 * Reads one HTML page in three awaited stages, building the client, sending the request and
 * reading the body, and a stage that fails ends the read with its error. The bytes are then made
 * into text and scanned for media together with the address the answer came from.
 * fetch_declared_page runs this on the caller's runtime and blocks the calling thread until the
 * read ends or the limit passes.
 */
#include "tools/manifest/declared_page.h"

#include "engine/http/web_page.h"
#include "engine/naming/unicode_text.h"
#include "engine/request/page_body.h"
#include "engine/request/page_fetch.h"
#include "tools/manifest/time_limit.h"

namespace harvel::tools::manifest {

asio::awaitable<std::expected<DeclaredPage, engine::DownloadError>> read_declared_page(
    std::string address, engine::HeaderMap headers, engine::DownloadOptions options,
    engine::CancellationToken cancel) {
    auto url = engine::Url::parse(address);
    if (!url) {
        // An address that does not parse is wrapped as a client error, so callers handle one error
        // type for every stage.
        engine::ClientError failure;
        failure.category = engine::ClientError::Category::Build;
        failure.causes.push_back(url.error());
        co_return std::unexpected(engine::DownloadError::from_client(std::move(failure)));
    }
    auto building = engine::page_client(options, *url, cancel);
    auto client = co_await std::move(building);
    if (!client) co_return std::unexpected(std::move(client.error()));
    auto asking = engine::page_request(std::move(options), std::move(*url), std::move(*client), cancel,
                                       std::move(headers));
    auto answer = co_await std::move(asking);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    DeclaredPage page{answer->response.head.url.text(), {}};
    if (!engine::is_html_response(answer->response.head.headers)) co_return page;
    auto reading = engine::read_page_body(std::move(answer->response), cancel, engine::web::max_scanned_page);
    auto body = co_await std::move(reading);
    if (!body) co_return std::unexpected(std::move(body.error()));
    // The body may hold bytes that are not UTF-8, or be cut inside a character at the cap, so the
    // conversion is a lossy one.
    const std::string text = engine::utf8_lossy(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    page.media = engine::web::scan_page_media(text, page.final_address);
    co_return page;
}

namespace {

// Adds the outer optional that within_limit works with: none there means the time ran out, while a
// failed read arrives as the error inside.
asio::awaitable<std::optional<std::expected<DeclaredPage, engine::DownloadError>>> declared_page_read(
    std::string address, engine::HeaderMap headers, engine::DownloadOptions options,
    engine::CancellationToken cancel) {
    auto reading = read_declared_page(std::move(address), std::move(headers), std::move(options), cancel);
    co_return co_await std::move(reading);
}

}  // namespace

std::optional<std::expected<DeclaredPage, engine::DownloadError>> fetch_declared_page(
    engine::Runtime& runtime, std::string address, engine::HeaderMap headers, engine::DownloadOptions options,
    std::chrono::steady_clock::duration limit) {
    // The read and the limit share this token, which is how running out of time ends the request.
    const engine::CancellationToken cancel;
    return runtime.block_on(within_limit(
        limit, declared_page_read(std::move(address), std::move(headers), std::move(options), cancel), cancel));
}

}  // namespace harvel::tools::manifest
