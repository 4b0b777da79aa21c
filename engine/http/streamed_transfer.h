#pragma once
// One curl easy handle whose head arrives as an event of its own and whose
// body goes through a bounded queue. The protocol (HTTP, FTP) supplies the
// options, reads the header data and says what a failure was; this holds
// the rest: the handle's life on the transfer thread, the pause when the
// reader falls behind, the read time-out that counts only unpaused time,
// and the waits of the reader. Made on any thread; every curl call on its
// handle runs on the transfer thread, which keeps it alive while the handle
// is in the multi.

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <asio/awaitable.hpp>

#include "engine/async/cancellation.h"
#include "engine/client_error.h"
#include "engine/http/body_queue.h"
#include "engine/http/detail/wake.h"
#include "engine/http/receive_budget.h"
#include "engine/http/response.h"
#include "engine/http/transfer_thread.h"

namespace harvel::engine {

struct TransferHead {
    ResponseHead head{};
    ConnectionFacts connection{};
    std::optional<std::uint64_t> content_length{};
};

class StreamedTransfer : public Transfer, public std::enable_shared_from_this<StreamedTransfer> {
  public:
    ~StreamedTransfer() override;

    // Awaited once. Cancellation ends the transfer.
    asio::awaitable<std::expected<TransferHead, ClientError>> head(CancellationToken cancel);
    asio::awaitable<ChunkResult> next_chunk(CancellationToken cancel);
    // Any thread: ends the transfer (nothing once it has ended).
    void abort();
    // Reader: the body's later bytes go to `sink` first, the next byte the
    // reader has not taken standing at file offset `offset`.
    void write_directly(std::shared_ptr<DirectSink> sink, std::uint64_t offset);
    // Reader: the bytes the last empty chunk stood for.
    std::uint64_t direct_bytes() const { return queue_.last_direct(); }

    const BodyQueue& queue() const { return queue_; }

    // Transfer thread.
    void on_done(CURLcode result) override;
    std::optional<Clock::time_point> deadline() const override;
    void on_deadline() override;
    void after_round() override { queue_.announce(); }
    // A partly filled block of the body is handed to the reader in time
    // even when no socket has news.
    std::optional<Clock::time_point> after_round_at() const override { return queue_.handover_at(); }

  protected:
    // `thread` drives the transfer from start to end.
    StreamedTransfer(std::size_t queue_bytes, std::optional<std::chrono::milliseconds> read_timeout,
                     TransferThread& thread = TransferThread::instance());

    // Hands the transfer to the transfer thread; called once by the maker,
    // when a shared_ptr owns the transfer.
    void launch();

    // Transfer thread. Everything but the callbacks this class sets itself
    // (header, write, pre-request, progress, error buffer, no signals) and
    // the receive buffer, sized from the transfer's share of the budget.
    virtual std::expected<void, ClientError> set_options(CURL* easy) = 0;
    // One call of curl's header callback: a header line or, for FTP, a
    // line of a server reply, with its line end.
    virtual void header_data(std::string_view data) = 0;
    // The head as it stands, when the body starts or the transfer ends
    // without one; an error refuses the answer and ends the transfer.
    virtual std::expected<TransferHead, ClientError> read_head() = 0;
    virtual ClientError failure(CURLcode result) = 0;
    // No data for longer than the read time-out while the reader kept up.
    virtual ClientError silence_failure() = 0;
    // The transfer has ended; its handle (when it had one) is still there,
    // and the reader has not yet been told.
    virtual void on_ended(const std::expected<void, ClientError>& outcome);
    // The handle was freed: the lists it pointed at may go. A subclass that
    // holds any calls release_handle() in its own destructor.
    virtual void on_released();

    void deliver_head(std::expected<TransferHead, ClientError> head);
    void release_handle();

    CURL* easy() const { return easy_; }
    char* error_text() { return error_text_; }
    bool head_sent() const { return head_sent_; }
    bool connected() const { return connected_; }

  private:
    // Transfer thread.
    void begin();
    void set_callbacks();
    void resume();
    void end(std::expected<void, ClientError> outcome, bool drop_queued);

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

    TransferThread& thread_;
    const std::optional<std::chrono::milliseconds> read_timeout_;
    BodyQueue queue_;

    // Transfer thread only.
    CURL* easy_ = nullptr;
    ReceiveBudget::Seat seat_;  // held while the handle is
    char error_text_[CURL_ERROR_SIZE] = {};
    bool head_sent_ = false;
    bool head_refused_ = false;  // the head delivered was an error: no body is taken
    bool connected_ = false;
    bool paused_ = false;
    bool ended_ = false;
    curl_off_t uploaded_ = 0;
    Clock::time_point last_activity_{};

    std::mutex head_mutex_;
    // Held from its arrival until the reader takes it, then given up: a
    // transfer's head is read once, and thousands of them run at once.
    std::unique_ptr<std::expected<TransferHead, ClientError>> head_;
    detail::Wake head_waiter_;
};

}  // namespace harvel::engine
