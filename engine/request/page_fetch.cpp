#include "engine/request/page_fetch.h"

#include "engine/request/download_client.h"
#include "engine/request/download_context.h"

namespace harvel::engine {

asio::awaitable<std::expected<PlainClient, DownloadError>> page_client(DownloadOptions options, Url url,
                                                                       CancellationToken cancel) {
    auto asking = ask_proxy_script(options, url, cancel);
    const ScriptAnswer asked = co_await std::move(asking);
    co_return standalone_client(options, url, asked);
}

asio::awaitable<std::expected<OpenedAnswer, DownloadError>> page_request(DownloadOptions options, Url url,
                                                                         PlainClient client,
                                                                         CancellationToken cancel,
                                                                         HeaderMap headers) {
    auto opening = open_with_redirects(std::move(url), std::move(headers), client.http(), std::move(cancel), options.body,
                                       options.agent_is_automatic(), false);
    co_return co_await std::move(opening);
}

}  // namespace harvel::engine
