/*
 * Reads one web page through the engine's HTTP client and leaves its links in a slot as grabber
 * entries. The inner coroutine fetches, decodes and extracts, and returns either links or an
 * error; the task awaits it, logs the outcome and converts the links. An error it returns still
 * fills the slot, with an empty list, so the requester gets an answer either way.
 */
#include "app/tasks/page_read_task.h"

#include <expected>

#include "engine/async/cancellation.h"
#include "engine/http/web_page.h"
#include "engine/naming/unicode_text.h"
#include "engine/request/page_body.h"
#include "engine/request/page_fetch.h"
#include "engine/web/page_links.h"
#include "logging/logger.h"

namespace harvel::app {

namespace {

struct PageLinks {
    std::vector<std::string> links;
    std::string final_address;
};

asio::awaitable<std::expected<PageLinks, engine::DownloadError>> read_links(const PageReadRequest& request) {
    const engine::CancellationToken cancel;  // a read still running at exit is dropped with the runtime
    auto making = engine::page_client(request.options, request.address, cancel);
    auto client = co_await std::move(making);
    if (!client) co_return std::unexpected(std::move(client.error()));
    auto asking = engine::page_request(request.options, request.address, std::move(*client), cancel);
    auto opened = co_await std::move(asking);
    if (!opened) co_return std::unexpected(std::move(opened.error()));
    // The address is recorded before the body is read, so an answer without links still carries
    // it.
    PageLinks found{.links = {}, .final_address = opened->response.head.url.text()};
    // Not an error: the caller logs 0 links for such an answer, and its body is never read.
    if (!engine::is_html_response(opened->response.head.headers)) co_return found;
    // A copy, because the response is moved into the body reader on the next line.
    const engine::Url page_address = opened->response.head.url;
    auto reading = engine::read_page_body(std::move(opened->response), cancel, page_read_limit);
    auto body = co_await std::move(reading);
    if (!body) co_return std::unexpected(std::move(body.error()));
    const std::string text =
        engine::utf8_lossy(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    found.links = engine::extract_page_links(text, page_address);
    co_return found;
}

}  // namespace

asio::awaitable<void> grabber_page_task(PageReadRequest request, std::shared_ptr<ResultSlot<PageEntries>> slot,
                                        WakeFunction wake) {
    // read_links keeps a reference to the request across its suspensions; that holds because the
    // request is this coroutine's own parameter and outlives the await.
    auto reading = read_links(request);
    auto read = co_await std::move(reading);
    const auto log = logging::logger("harvel::app");
    PageEntries entries;
    if (!read) {
        log->info("link grabber: a page couldn't be read: {}", read.error().text());
    } else {
        log->info("link grabber: {} links on a page", read->links.size());
        entries = page_entries(read->links, read->final_address, request.user_agent, request.private_window);
    }
    slot->fill_and_wake(std::move(entries), wake);
}

}  // namespace harvel::app
