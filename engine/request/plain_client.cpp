// Each send notes a fresh connection's set-up time, TLS included when there
// is TLS; a reused connection tells nothing and is skipped.

#include "engine/request/plain_client.h"

namespace harvel::engine {

PlainClient::PlainClient(HttpClient client, std::shared_ptr<ServerInfo> server)
    : client_(std::move(client)), server_(std::move(server)) {}

asio::awaitable<std::expected<Response, ClientError>> PlainClient::send(Request request,
                                                                        CancellationToken cancel) {
    auto sending = client_.send(std::move(request), std::move(cancel));
    auto response = co_await std::move(sending);
    if (response && server_) note_connection(*server_, response->connection);
    co_return response;
}

asio::awaitable<std::expected<Response, ClientError>> PlainClient::send_once(
    Request request, CancellationToken cancel) {
    auto sending = client_.send_once(std::move(request), std::move(cancel));
    auto response = co_await std::move(sending);
    if (response && server_) note_connection(*server_, response->connection);
    co_return response;
}

// curl's connect time starts after the download's own name look-up, which
// pins the addresses before the transfer begins, so it is the set-up alone.
void note_connection(ServerInfo& server, const ConnectionFacts& connection) {
    if (connection.reused) return;
    const auto setup = connection.secure_time ? connection.secure_time : connection.connect_time;
    if (setup) server.note_connect_time(*setup);
}

}  // namespace harvel::engine
