#include "engine/http/curl_transfer.h"

#include <charconv>
#include <string_view>

#include "engine/http/curl_error.h"
#include "engine/cancellation.h"

namespace harvel::engine {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// "HTTP/1.1 200 OK", "HTTP/2 200": the status, 0 when unreadable.
std::uint16_t status_of(std::string_view status_line) {
    const auto space = status_line.find(' ');
    if (space == std::string_view::npos) return 0;
    const std::string_view digits = trimmed(status_line.substr(space + 1)).substr(0, 3);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value > 999) return 0;
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint64_t> announced_length(const HeaderList& headers) {
    const auto text = headers.first("Content-Length");
    if (!text) return std::nullopt;
    const std::string_view digits = trimmed(*text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

int version_of(long curl_version) {
    switch (curl_version) {
        case CURL_HTTP_VERSION_1_0:
            return 10;
        case CURL_HTTP_VERSION_2_0:
            return 20;
        case CURL_HTTP_VERSION_3:
            return 30;
        default:
            return 11;
    }
}

std::optional<std::chrono::microseconds> elapsed(CURL* easy, CURLINFO what) {
    curl_off_t micros = 0;
    if (curl_easy_getinfo(easy, what, &micros) != CURLE_OK || micros <= 0) return std::nullopt;
    return std::chrono::microseconds(micros);
}

// A wait for the head given up before the head came (its runtime torn down
// under it) leaves no one to take the body: the transfer ends with it.
class AbortUnlessHeaded {
  public:
    explicit AbortUnlessHeaded(CurlTransfer& transfer) : transfer_(transfer) {}
    AbortUnlessHeaded(const AbortUnlessHeaded&) = delete;
    AbortUnlessHeaded& operator=(const AbortUnlessHeaded&) = delete;
    ~AbortUnlessHeaded() {
        if (!headed_) transfer_.abort();
    }
    void headed() { headed_ = true; }

  private:
    CurlTransfer& transfer_;
    bool headed_ = false;
};

}  // namespace

std::shared_ptr<CurlTransfer> CurlTransfer::start(std::shared_ptr<const detail::ClientCore> client,
                                                  TransferPlan plan) {
    std::shared_ptr<CurlTransfer> transfer(new CurlTransfer(std::move(client), std::move(plan)));
    TransferThread::instance().post([transfer] { transfer->begin(); });
    return transfer;
}

CurlTransfer::CurlTransfer(std::shared_ptr<const detail::ClientCore> client, TransferPlan plan)
    : client_(std::move(client)),
      plan_(std::move(plan)),
      queue_(client_->settings.body_queue_bytes,
             [this] {
                 // Called by the reader, who holds the transfer alive.
                 TransferThread::instance().post([self = shared_from_this()] { self->resume(); });
             }),
      binding_{.adapter = client_->settings.adapter} {}

CurlTransfer::~CurlTransfer() {
    // Only the transfer thread makes and frees the handle, and it holds the
    // transfer while the handle lives.
    release_handle();
}

void CurlTransfer::begin() {
    if (ended_) return;
    easy_ = curl_easy_init();
    if (easy_ == nullptr) {
        end(std::unexpected(client_failure(ClientError::Category::Build,
                                           {"cannot make a curl handle"})),
            false);
        return;
    }
    if (auto set = set_options(); !set) {
        end(std::unexpected(std::move(set.error())), false);
        return;
    }
    last_activity_ = Clock::now();
    if (!TransferThread::instance().add(easy_, shared_from_this())) {
        end(std::unexpected(client_failure(ClientError::Category::Build,
                                           {"cannot start the transfer"})),
            false);
    }
}

void CurlTransfer::abort() {
    TransferThread::instance().post(
        [self = shared_from_this()] { self->end(std::unexpected(cancelled_error()), true); });
}

void CurlTransfer::resume() {
    if (ended_ || easy_ == nullptr || !paused_) return;
    // Cleared first: curl may deliver what it held back from inside the
    // call, and the write callback may pause again.
    paused_ = false;
    last_activity_ = Clock::now();
    curl_easy_pause(easy_, CURLPAUSE_CONT);
}

void CurlTransfer::on_done(CURLcode result) {
    if (result == CURLE_OK) {
        end({}, false);
        return;
    }
    CurlFailure failure{.code = result,
                        .detail = error_text_,
                        .connected = connected_,
                        .head_received = head_sent_,
                        .route = binding_.refusal,
                        .socket_failure = binding_.failure};
    curl_easy_getinfo(easy_, CURLINFO_SSL_VERIFYRESULT, &failure.verify_result);
    end(std::unexpected(client_error(failure, plan_.url)), false);
}

std::optional<Transfer::Clock::time_point> CurlTransfer::deadline() const {
    if (ended_ || paused_ || !connected_ || !plan_.read_timeout) return std::nullopt;
    return last_activity_ + *plan_.read_timeout;
}

void CurlTransfer::on_deadline() {
    end(std::unexpected(read_timeout_error(plan_.url, head_sent_)), false);
}

void CurlTransfer::end(std::expected<void, ClientError> outcome, bool drop_queued) {
    if (ended_) return;
    ended_ = true;
    if (outcome && !head_sent_ && easy_ != nullptr) {
        // A body of 0 bytes never reaches the write callback, and a head
        // may end without its blank line being seen: the end brings it.
        deliver_head(read_head());
    }
    release_handle();
    if (!head_sent_) deliver_head(std::unexpected(outcome ? cancelled_error() : outcome.error()));
    if (!outcome && drop_queued) {
        queue_.abandon(std::move(outcome.error()));
    } else {
        queue_.finish(std::move(outcome));
    }
}

void CurlTransfer::release_handle() {
    if (easy_ != nullptr) {
        TransferThread::instance().remove(easy_);
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
    curl_slist_free_all(header_list_);
    header_list_ = nullptr;
    curl_slist_free_all(pin_list_);
    pin_list_ = nullptr;
}

TransferHead CurlTransfer::read_head() {
    TransferHead result;
    result.head.status = status_;
    result.head.url = plan_.url;
    result.head.headers = std::move(lines_);
    lines_ = {};
    if (result.head.status == 0) {
        long code = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
        result.head.status = static_cast<std::uint16_t>(code);
    }
    char* ip = nullptr;
    if (curl_easy_getinfo(easy_, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr && *ip) {
        result.head.remote_ip = ip;
    }
    long version = 0;
    curl_easy_getinfo(easy_, CURLINFO_HTTP_VERSION, &version);
    result.head.http_version = version_of(version);

    long new_connections = 0;
    curl_easy_getinfo(easy_, CURLINFO_NUM_CONNECTS, &new_connections);
    result.connection.proxied = plan_.proxy.has_value();
    result.connection.reused = new_connections == 0;
    result.connection.connect_time = elapsed(easy_, CURLINFO_CONNECT_TIME_T);
    result.connection.secure_time = elapsed(easy_, CURLINFO_APPCONNECT_TIME_T);

    const auto status = result.head.status;
    const bool no_body = plan_.method == "HEAD" || status == 204 || status == 304;
    const auto& headers = result.head.headers;
    if (no_body) {
        result.content_length = 0;
    } else if (headers.contains("Transfer-Encoding") ||
               (plan_.decode_content && headers.contains("Content-Encoding"))) {
        result.content_length = std::nullopt;
    } else {
        result.content_length = announced_length(headers);
    }
    return result;
}

void CurlTransfer::deliver_head(std::expected<TransferHead, ClientError> head) {
    head_sent_ = true;
    detail::Wake wake;
    {
        std::lock_guard lock(head_mutex_);
        head_ = std::move(head);
        wake = std::move(head_waiter_);
        head_waiter_ = nullptr;
    }
    if (wake) wake();
}

std::function<void()> CurlTransfer::abort_on_cancel() {
    return [self = shared_from_this()] { self->abort(); };
}

std::move_only_function<void(detail::Wake)> CurlTransfer::head_subscriber() {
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

std::move_only_function<void(detail::Wake)> CurlTransfer::body_subscriber() {
    return [this](detail::Wake wake) { queue_.subscribe(std::move(wake)); };
}

asio::awaitable<std::expected<TransferHead, ClientError>> CurlTransfer::head(
    CancellationToken cancel) {
    const CancelHook hook(cancel, abort_on_cancel());
    AbortUnlessHeaded headless(*this);
    auto woken = detail::suspend_until_woken(head_subscriber());
    co_await std::move(woken);
    headless.headed();
    std::lock_guard lock(head_mutex_);
    co_return std::move(*head_);
}

asio::awaitable<ChunkResult> CurlTransfer::next_chunk(CancellationToken cancel) {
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

void CurlTransfer::header_line(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // Each head (an interim 1xx one, then the final one) starts afresh.
        status_ = status_of(line);
        lines_ = {};
        return;
    }
    if (line.empty()) {
        if (status_ >= 100 && status_ < 200) return;
        deliver_head(read_head());
        return;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !lines_.lines.empty()) {
        auto& value = lines_.lines.back().second;
        value += ' ';
        value += trimmed(line);
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    lines_.add(std::string(trimmed(line.substr(0, colon))),
               std::string(trimmed(line.substr(colon + 1))));
}

std::size_t CurlTransfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    transfer.last_activity_ = Clock::now();
    // After the head only trailers come; the engine reads none.
    if (transfer.head_sent_) return length;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    transfer.header_line(line);
    return length;
}

std::size_t CurlTransfer::on_write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    transfer.last_activity_ = Clock::now();
    if (!transfer.head_sent_) transfer.deliver_head(transfer.read_head());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    if (!transfer.queue_.offer({bytes, length})) {
        // curl keeps these bytes and hands them over again after the resume.
        transfer.paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    return length;
}

int CurlTransfer::on_prereq(void* self, char*, char*, int, int) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    // Connected (or a pooled connection taken): from here on silence counts.
    transfer.connected_ = true;
    transfer.last_activity_ = Clock::now();
    return CURL_PREREQFUNC_OK;
}

int CurlTransfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t ul_now) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    // A request body going out is not silence either.
    if (ul_now != transfer.uploaded_) {
        transfer.uploaded_ = ul_now;
        transfer.last_activity_ = Clock::now();
    }
    return 0;
}

}  // namespace harvel::engine
