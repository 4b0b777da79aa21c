// The head read as curl hands it over, line by line: interim 1xx heads
// dropped, folded lines joined, a body length kept only when it holds.

#include "engine/http/curl_transfer.h"

#include <charconv>
#include <string_view>

#include "engine/http/curl_error.h"
#include "i18n/tr.h"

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

std::optional<std::uint64_t> decimal(std::string_view text) {
    const std::string_view digits = trimmed(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Every Content-Length line and every member of a list in one must say the
// same: a body of two lengths has none a reader could trust (RFC 9110,
// 8.6). A value that is not a number leaves the length unknown, as before.
std::expected<std::optional<std::uint64_t>, ClientError> announced_length(
    const HeaderList& headers) {
    std::optional<std::uint64_t> length;
    for (std::string_view line : headers.all("Content-Length")) {
        for (;;) {
            const std::size_t comma = line.find(',');
            const auto value = decimal(line.substr(0, comma));
            if (!value) return std::optional<std::uint64_t>();
            if (length && *length != *value) {
                return std::unexpected(answer_error(i18n::format_named(
                    i18n::tr("the server's answer gives its body two lengths, {first} and {second} bytes"),
                    {{"first", std::to_string(*length)}, {"second", std::to_string(*value)}})));
            }
            length = value;
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
    }
    return length;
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

}  // namespace

std::shared_ptr<CurlTransfer> CurlTransfer::start(std::shared_ptr<const detail::ClientCore> client,
                                                  TransferPlan plan) {
    std::shared_ptr<CurlTransfer> transfer(new CurlTransfer(std::move(client), std::move(plan)));
    transfer->launch();
    return transfer;
}

CurlTransfer::CurlTransfer(std::shared_ptr<const detail::ClientCore> client, TransferPlan plan)
    : StreamedTransfer(client->settings.body_queue_bytes, plan.read_timeout),
      client_(std::move(client)),
      plan_(std::move(plan)),
      binding_{.adapter = client_->settings.adapter} {}

CurlTransfer::~CurlTransfer() {
    // Here, not in the base: the lists go once the handle that points at
    // them is gone.
    release_handle();
}

ClientError CurlTransfer::failure(CURLcode result) {
    CurlFailure failure{.code = result,
                        .detail = error_text(),
                        .connected = connected(),
                        .head_received = head_sent(),
                        .route = binding_.refusal,
                        .socket_failure = binding_.failure};
    curl_easy_getinfo(easy(), CURLINFO_SSL_VERIFYRESULT, &failure.verify_result);
    curl_easy_getinfo(easy(), CURLINFO_OS_ERRNO, &failure.os_errno);
    curl_easy_getinfo(easy(), CURLINFO_HTTP_CONNECTCODE, &failure.proxy_answer);
    return client_error(failure, plan_.url);
}

ClientError CurlTransfer::silence_failure() { return read_timeout_error(plan_.url, head_sent()); }

void CurlTransfer::on_released() {
    curl_slist_free_all(header_list_);
    header_list_ = nullptr;
    curl_slist_free_all(pin_list_);
    pin_list_ = nullptr;
}

std::expected<TransferHead, ClientError> CurlTransfer::read_head() {
    TransferHead result;
    result.head.status = status_;
    result.head.url = plan_.url;
    result.head.headers = std::move(lines_);
    lines_ = {};
    if (result.head.status == 0) {
        long code = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &code);
        result.head.status = static_cast<std::uint16_t>(code);
    }
    char* ip = nullptr;
    if (curl_easy_getinfo(easy(), CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr && *ip) {
        result.head.remote_ip = ip;
    }
    long version = 0;
    curl_easy_getinfo(easy(), CURLINFO_HTTP_VERSION, &version);
    result.head.http_version = version_of(version);

    long new_connections = 0;
    curl_easy_getinfo(easy(), CURLINFO_NUM_CONNECTS, &new_connections);
    result.connection.proxied = plan_.proxy.has_value();
    result.connection.reused = new_connections == 0;
    result.connection.connect_time = elapsed(easy(), CURLINFO_CONNECT_TIME_T);
    result.connection.secure_time = elapsed(easy(), CURLINFO_APPCONNECT_TIME_T);

    const auto status = result.head.status;
    const bool no_body = plan_.method == "HEAD" || status == 204 || status == 304;
    const auto& headers = result.head.headers;
    if (no_body) {
        result.content_length = 0;
    } else if (headers.contains("Transfer-Encoding") ||
               (plan_.decode_content && headers.contains("Content-Encoding"))) {
        result.content_length = std::nullopt;
    } else {
        auto length = announced_length(headers);
        if (!length) return std::unexpected(std::move(length.error()));
        result.content_length = *length;
    }
    return result;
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

void CurlTransfer::header_data(std::string_view data) {
    // After the head only trailers come; the engine reads none.
    if (head_sent()) return;
    std::string_view line = data;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    header_line(line);
}

}  // namespace harvel::engine
