// One HTTP exchange through curl: its options, and its head handed over
// once its lines (head_lines.h) are read.

#include "engine/http/curl_transfer.h"

#include <string_view>

#include "engine/http/curl_error.h"

namespace harvel::engine {
namespace {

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
      binding_{.adapter = client_->settings.adapter,
               .public_only = client_->settings.public_peers_only && !plan_.proxy} {}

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
    result.head.status = head_lines_.status;
    result.head.url = plan_.url;
    result.head.headers = std::move(head_lines_.lines);
    head_lines_.lines = {};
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
    if (head_lines_.add(line)) deliver_head(read_head());
}

void CurlTransfer::header_data(std::string_view data) {
    // After the head only trailers come; the engine reads none.
    if (head_sent()) return;
    std::string_view line = data;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    header_line(line);
}

}  // namespace harvel::engine
