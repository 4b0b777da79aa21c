#pragma once
// One HTTP exchange on one curl easy handle: the request as curl sends it,
// the head as an event of its own, then the body through a bounded queue
// (streamed_transfer.h).

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "engine/async/cancellation.h"
#include "engine/client_error.h"
#include "engine/http/detail/client_core.h"
#include "engine/http/head_lines.h"
#include "engine/http/headers.h"
#include "engine/http/proxy_options.h"
#include "engine/http/request.h"
#include "engine/http/response.h"
#include "engine/http/socket_binding.h"
#include "engine/http/streamed_transfer.h"
#include "engine/http/transfer_thread.h"
#include "engine/url.h"

namespace harvel::engine {

struct TransferPlan {
    std::string method{};
    Url url{};
    HeaderMap headers{};
    std::optional<std::vector<std::uint8_t>> body{};
    std::optional<ProxyEndpoint> proxy{};
    std::vector<std::string> pins{};  // CURLOPT_RESOLVE entries: "host:port:addr,addr"
    std::optional<std::chrono::milliseconds> read_timeout{};
    bool decode_content = false;
    HttpVersion http_version = HttpVersion::Http2OverTls;
};

class CurlTransfer final : public StreamedTransfer {
  public:
    // The transfer starts at once; its head (or failure) arrives through head().
    static std::shared_ptr<CurlTransfer> start(std::shared_ptr<const detail::ClientCore> client,
                                               TransferPlan plan);
    ~CurlTransfer() override;

  private:
    CurlTransfer(std::shared_ptr<const detail::ClientCore> client, TransferPlan plan);

    // Transfer thread.
    std::expected<void, ClientError> set_options(CURL* easy) override;
    void header_data(std::string_view data) override;
    std::expected<TransferHead, ClientError> read_head() override;
    ClientError failure(CURLcode result) override;
    ClientError silence_failure() override;
    void on_released() override;

    std::expected<void, ClientError> set_method_and_headers(CURL* easy);
    std::expected<void, ClientError> set_route(CURL* easy);
    std::expected<void, ClientError> set_tls(CURL* easy);
    void header_line(std::string_view line);

    const std::shared_ptr<const detail::ClientCore> client_;
    const TransferPlan plan_;

    // Transfer thread only.
    curl_slist* header_list_ = nullptr;
    curl_slist* pin_list_ = nullptr;
    SocketBinding binding_;
    HeadLines head_lines_;
};

}  // namespace harvel::engine
