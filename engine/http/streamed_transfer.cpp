// The handle's callbacks (header, write, prereq, progress) and the one end
// that every way out goes through, which still delivers a head not yet sent.

#include "engine/http/streamed_transfer.h"

#include "engine/http/curl_error.h"

namespace harvel::engine {
namespace {

// A wait for the head given up before the head came (its runtime torn down
// under it) leaves no one to take the body: the transfer ends with it.
class AbortUnlessHeaded {
  public:
    explicit AbortUnlessHeaded(StreamedTransfer& transfer) : transfer_(transfer) {}
    AbortUnlessHeaded(const AbortUnlessHeaded&) = delete;
    AbortUnlessHeaded& operator=(const AbortUnlessHeaded&) = delete;
    ~AbortUnlessHeaded() {
        if (!headed_) transfer_.abort();
    }
    void headed() { headed_ = true; }

  private:
    StreamedTransfer& transfer_;
    bool headed_ = false;
};

}  // namespace

StreamedTransfer::StreamedTransfer(std::size_t queue_bytes,
                                   std::optional<std::chrono::milliseconds> read_timeout,
                                   TransferThread& thread)
    : thread_(thread),
      read_timeout_(read_timeout),
      queue_(queue_bytes, [this] {
          // Called by the reader, who holds the transfer alive.
          thread_.post([self = shared_from_this()] { self->resume(); });
      }) {}

StreamedTransfer::~StreamedTransfer() {
    // Only the transfer thread makes and frees the handle, and it holds the
    // transfer while the handle lives.
    release_handle();
}

void StreamedTransfer::launch() {
    thread_.post([self = shared_from_this()] { self->begin(); });
}

void StreamedTransfer::begin() {
    if (ended_) return;
    easy_ = curl_easy_init();
    if (easy_ == nullptr) {
        end(std::unexpected(client_failure(ClientError::Category::Build,
                                           {"cannot make a curl handle"})),
            false);
        return;
    }
    set_callbacks();
    if (auto set = set_options(easy_); !set) {
        end(std::unexpected(std::move(set.error())), false);
        return;
    }
    last_activity_ = Clock::now();
    if (!thread_.add(easy_, shared_from_this())) {
        end(std::unexpected(client_failure(ClientError::Category::Build,
                                           {"cannot start the transfer"})),
            false);
    }
}

void StreamedTransfer::set_callbacks() {
    CURL* easy = easy_;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text_);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &StreamedTransfer::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &StreamedTransfer::on_write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &StreamedTransfer::on_prereq);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &StreamedTransfer::on_progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // Counted among the running before its buffer is sized: the first of
    // many starting at once already shares.
    ReceiveBudget& budget = ReceiveBudget::shared();
    seat_ = budget.join();
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(budget.receive_buffer()));
}

void StreamedTransfer::abort() {
    thread_.post(
        [self = shared_from_this()] { self->end(std::unexpected(cancelled_error()), true); });
}

void StreamedTransfer::write_directly(std::shared_ptr<DirectSink> sink, std::uint64_t offset) {
    thread_.post([self = shared_from_this(), sink = std::move(sink), offset,
                  taken = queue_.taken()]() mutable {
        self->queue_.arm(std::move(sink), offset, taken);
    });
}

void StreamedTransfer::resume() {
    if (ended_ || easy_ == nullptr || !paused_) return;
    // Cleared first: curl may deliver what it held back from inside the
    // call, and the write callback may pause again.
    paused_ = false;
    last_activity_ = Clock::now();
    curl_easy_pause(easy_, CURLPAUSE_CONT);
}

void StreamedTransfer::on_done(CURLcode result) {
    if (result == CURLE_OK) {
        end({}, false);
        return;
    }
    end(std::unexpected(failure(result)), false);
}

std::optional<Transfer::Clock::time_point> StreamedTransfer::deadline() const {
    if (ended_ || paused_ || !connected_ || !read_timeout_) return std::nullopt;
    return last_activity_ + *read_timeout_;
}

void StreamedTransfer::on_deadline() { end(std::unexpected(silence_failure()), false); }

void StreamedTransfer::on_ended(const std::expected<void, ClientError>&) {}

void StreamedTransfer::on_released() {}

void StreamedTransfer::end(std::expected<void, ClientError> outcome, bool drop_queued) {
    if (ended_) return;
    ended_ = true;
    if (outcome && !head_sent_ && easy_ != nullptr) {
        // A body of 0 bytes never reaches the write callback, and a head
        // may end without its blank line being seen: the end brings it.
        deliver_head(read_head());
    }
    on_ended(outcome);
    release_handle();
    if (!head_sent_) deliver_head(std::unexpected(outcome ? cancelled_error() : outcome.error()));
    if (!outcome && drop_queued) {
        queue_.abandon(std::move(outcome.error()));
    } else {
        queue_.finish(std::move(outcome));
    }
}

void StreamedTransfer::release_handle() {
    if (easy_ == nullptr) return;
    thread_.remove(easy_);
    curl_easy_cleanup(easy_);
    easy_ = nullptr;
    seat_.leave();
    on_released();
}

void StreamedTransfer::deliver_head(std::expected<TransferHead, ClientError> head) {
    head_sent_ = true;
    head_refused_ = !head.has_value();
    detail::Wake wake;
    {
        std::lock_guard lock(head_mutex_);
        head_ = std::make_unique<std::expected<TransferHead, ClientError>>(std::move(head));
        wake = std::move(head_waiter_);
        head_waiter_ = nullptr;
    }
    if (wake) wake();
}

std::function<void()> StreamedTransfer::abort_on_cancel() {
    return [self = shared_from_this()] { self->abort(); };
}

std::move_only_function<void(detail::Wake)> StreamedTransfer::head_subscriber() {
    return [this](detail::Wake wake) {
        std::unique_lock lock(head_mutex_);
        if (!head_) {
            head_waiter_ = std::move(wake);
            return;
        }
        lock.unlock();
        wake();
    };
}

std::move_only_function<void(detail::Wake)> StreamedTransfer::body_subscriber() {
    return [this](detail::Wake wake) { queue_.subscribe(std::move(wake)); };
}

asio::awaitable<std::expected<TransferHead, ClientError>> StreamedTransfer::head(
    CancellationToken cancel) {
    const CancelHook hook(cancel, abort_on_cancel());
    AbortUnlessHeaded headless(*this);
    auto woken = detail::suspend_until_woken(head_subscriber());
    co_await std::move(woken);
    headless.headed();
    std::unique_ptr<std::expected<TransferHead, ClientError>> head;
    {
        std::lock_guard lock(head_mutex_);
        head = std::move(head_);
    }
    co_return std::move(*head);
}

asio::awaitable<ChunkResult> StreamedTransfer::next_chunk(CancellationToken cancel) {
    for (;;) {
        if (cancel.is_cancelled()) {
            abort();
            co_return std::unexpected(cancelled_error());
        }
        if (auto taken = queue_.try_take()) co_return std::move(*taken);
        const CancelHook hook(cancel, abort_on_cancel());
        auto woken = detail::suspend_until_woken(body_subscriber());
        co_await std::move(woken);
    }
}

std::size_t StreamedTransfer::on_header(char* data, std::size_t size, std::size_t count,
                                        void* self) {
    auto& transfer = *static_cast<StreamedTransfer*>(self);
    const std::size_t length = size * count;
    transfer.last_activity_ = Clock::now();
    transfer.thread_.touched(transfer.easy_, transfer);
    transfer.header_data(std::string_view(data, length));
    // Anything but the length handed in makes curl end the transfer.
    return transfer.head_refused_ ? 0 : length;
}

std::size_t StreamedTransfer::on_write(char* data, std::size_t size, std::size_t count,
                                       void* self) {
    auto& transfer = *static_cast<StreamedTransfer*>(self);
    const std::size_t length = size * count;
    transfer.last_activity_ = Clock::now();
    transfer.thread_.touched(transfer.easy_, transfer);
    if (!transfer.head_sent_) transfer.deliver_head(transfer.read_head());
    if (transfer.head_refused_) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    if (!transfer.queue_.offer({bytes, length})) {
        // curl keeps these bytes and hands them over again after the resume.
        transfer.paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    return length;
}

int StreamedTransfer::on_prereq(void* self, char*, char*, int, int) {
    auto& transfer = *static_cast<StreamedTransfer*>(self);
    // Connected (or a pooled connection taken): from here on silence counts.
    transfer.connected_ = true;
    transfer.last_activity_ = Clock::now();
    // From now on it has a silence deadline.
    transfer.thread_.touched(transfer.easy_, transfer);
    return CURL_PREREQFUNC_OK;
}

int StreamedTransfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t,
                                  curl_off_t ul_now) {
    auto& transfer = *static_cast<StreamedTransfer*>(self);
    // A request body going out is not silence either.
    if (ul_now != transfer.uploaded_) {
        transfer.uploaded_ = ul_now;
        transfer.last_activity_ = Clock::now();
    }
    return 0;
}

}  // namespace harvel::engine
