#include "engine/request/page_fetch.h"

#include <memory>

#include "engine/request/download_client.h"
#include "engine/request/download_context.h"
#include "engine/server/server_info.h"

namespace harvel::engine {

asio::awaitable<std::expected<PlainClient, DownloadError>> page_client(DownloadOptions options, Url url,
                                                                       CancellationToken cancel) {
    auto asking = ask_proxy_script(options, url, cancel);
    const ScriptAnswer asked = co_await std::move(asking);
    co_return build_client(options, url, std::make_shared<GetSet>(), std::make_shared<ServerInfo>(), true, asked);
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
