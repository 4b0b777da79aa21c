#pragma once
// One HTTP exchange on one curl easy handle: the request as curl sends it,
// the head as an event of its own, then the body through a bounded queue.
// Made on any thread; every curl call on its handle runs on the transfer
// thread, which keeps it alive while the handle is in the multi.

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

#include "engine/cancellation.h"
#include "engine/client_error.h"
#include "engine/http/body_queue.h"
#include "engine/http/detail/client_core.h"
#include "engine/http/detail/wake.h"
#include "engine/http/headers.h"
#include "engine/http/proxy_options.h"
#include "engine/http/request.h"
#include "engine/http/response.h"
#include "engine/http/socket_binding.h"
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

struct TransferHead {
    ResponseHead head{};
    ConnectionFacts connection{};
    std::optional<std::uint64_t> content_length{};
};

class CurlTransfer final : public Transfer, public std::enable_shared_from_this<CurlTransfer> {
  public:
    // The transfer starts at once; its head (or failure) arrives through head().
    static std::shared_ptr<CurlTransfer> start(std::shared_ptr<const detail::ClientCore> client,
                                               TransferPlan plan);
    ~CurlTransfer() override;

    // Awaited once. Cancellation ends the transfer.
    asio::awaitable<std::expected<TransferHead, ClientError>> head(CancellationToken cancel);
    asio::awaitable<ChunkResult> next_chunk(CancellationToken cancel);
    // Any thread: ends the transfer (nothing once it has ended).
    void abort();

    const BodyQueue& queue() const { return queue_; }

    // Transfer thread.
    void on_done(CURLcode result) override;
    std::optional<Clock::time_point> deadline() const override;
    void on_deadline() override;

  private:
    CurlTransfer(std::shared_ptr<const detail::ClientCore> client, TransferPlan plan);

    // Transfer thread.
    void begin();
    std::expected<void, ClientError> set_options();
    std::expected<void, ClientError> set_method_and_headers();
    std::expected<void, ClientError> set_route();
    std::expected<void, ClientError> set_tls();
    void resume();
    void end(std::expected<void, ClientError> outcome, bool drop_queued);
    void release_handle();
    TransferHead read_head();
    void deliver_head(std::expected<TransferHead, ClientError> head);
    void header_line(std::string_view line);

    // Callables for the coroutines above, made outside them (detail/wake.h
    // says why).
    std::function<void()> abort_on_cancel();
    std::move_only_function<void(detail::Wake)> head_subscriber();
    std::move_only_function<void(detail::Wake)> body_subscriber();

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* self);
    static int on_prereq(void* self, char* peer_ip, char* local_ip, int peer_port, int local_port);
    static int on_progress(void* self, curl_off_t dl_total, curl_off_t dl_now, curl_off_t ul_total,
                           curl_off_t ul_now);

    const std::shared_ptr<const detail::ClientCore> client_;
    const TransferPlan plan_;
    BodyQueue queue_;

    // Transfer thread only.
    CURL* easy_ = nullptr;
    curl_slist* header_list_ = nullptr;
    curl_slist* pin_list_ = nullptr;
    char error_text_[CURL_ERROR_SIZE] = {};
    SocketBinding binding_;
    std::uint16_t status_ = 0;
    HeaderList lines_;
    bool head_sent_ = false;
    bool connected_ = false;
    bool paused_ = false;
    bool ended_ = false;
    curl_off_t uploaded_ = 0;
    Clock::time_point last_activity_{};

    std::mutex head_mutex_;
    std::optional<std::expected<TransferHead, ClientError>> head_;
    detail::Wake head_waiter_;
};

}  // namespace harvel::engine
