// The Range and If-Range a request carries, the browser-like client asked for
// bytes as stored, an FTP restart refusal read as no ranges, a page sniffed.

#include "engine/transfer/segment_request.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/ftp/ftp_client.h"
#include "engine/http/client.h"
#include "engine/http/client_request.h"
#include "engine/http/content_coding.h"
#include "engine/http/curl_error.h"
#include "engine/http/headers.h"
#include "engine/http/request_build.h"
#include "engine/http/web_page.h"
#include "engine/net/browser_client_for_download.h"
#include "engine/request/browserlike_request.h"
#include "engine/request/download_context.h"
#include "engine/request/plain_body.h"
#include "engine/transfer/segment_answer.h"

namespace harvel::engine {

namespace {

// A site that replaces a changed file by a page says so in its first bytes.
constexpr std::size_t page_sniff_bytes = 1024;

// Reads at most page_sniff_bytes of the body and turns them into the error to report. There is no
// success result: the caller already knows the answer is not the asked range, and only WebPage,
// FileChanged or Cancelled is left to decide.
asio::awaitable<DownloadError> changed_or_page(ResponseBody& body,
                                               const CancellationToken& cancel) {
    Chunk head;
    while (head.size() < page_sniff_bytes) {
        auto reading = next_chunk_or_cancel(body, cancel);
        BodyRead read = co_await std::move(reading);
        if (!read) {
            // Only a cancel is passed on. Any other read failure ends the sniff, and the bytes
            // gathered so far, possibly none, are judged.
            if (read.error().is<DownloadError::Cancelled>()) co_return read.error();
            break;
        }
        // An empty result is the end of the body, so a page shorter than the limit is still
        // judged.
        if (!*read) break;
        // Cuts the last chunk so head never passes the limit: with 900 bytes held and a chunk of
        // 500, take is 124.
        const std::size_t take = std::min(page_sniff_bytes - head.size(), (*read)->size());
        head.insert(head.end(), (*read)->begin(), (*read)->begin() + static_cast<long>(take));
    }
    if (looks_like_html(std::span<const std::uint8_t>(head)))
        co_return DownloadError(DownloadError::WebPage{});
    co_return DownloadError(DownloadError::FileChanged{});
}

std::optional<std::string> if_range_for(DownloadContext& context, const Url& url) {
    // The lock covers both the lookup and the copy into the returned string; the caller uses its
    // own copy after the lock is gone.
    std::lock_guard lock(context.validators_mutex);
    const auto value = context.validators.if_range(std::string_view(url.text()));
    // Without a validator for this URL, or with one that cannot stand in a header, the request
    // goes out with no If-Range.
    if (!value || !is_valid_header_value(*value)) return std::nullopt;
    return std::string(*value);
}

// On the browser-like client the download follows the redirects itself,
// asking for the bytes as stored: a decoded body would not fit the range.
asio::awaitable<std::expected<Response, DownloadError>> send_segment_request(
    DownloadContext& context, const CurrentRequest& request, HeaderMap headers) {
    if (context.browser_client) {
        headers.insert_or_assign("Accept-Encoding", std::string(identity_coding));
        auto asking = browserlike_request(*context.browser_client, request.final_url,
                                          std::move(headers), context.cancel);
        auto answer = co_await std::move(asking);
        if (!answer) co_return std::unexpected(std::move(answer.error()));
        co_return std::move(answer->response);
    }
    PreparedRequest prepared = prepare_request(request.final_url, request.body, headers,
                                               context.options.agent_is_automatic());
    Request sent = client_request(std::move(prepared));
    auto sending = context.plain_client->send(std::move(sent), context.cancel);
    auto answer = co_await std::move(sending);
    if (!answer) {
        // A cancel is kept apart from client errors because callers test for Cancelled by type.
        if (is_cancelled_error(answer.error()))
            co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
        co_return std::unexpected(DownloadError::from_client(std::move(answer.error())));
    }
    co_return std::move(*answer);
}

// True only for the replies that say the command or its parameter is not understood or not
// supported. Errors that are no FTP reply, and other codes such as 550, give false and reach the
// caller unchanged.
bool refuses_restart(const DownloadError& error) {
    const auto* reply = error.get<DownloadError::FtpReply>();
    return reply && (reply->code == 500 || reply->code == 501 || reply->code == 502 ||
                     reply->code == 504);
}

// A retrieval from `first` to the end of the file. A server that cannot
// restart past byte 0 serves no ranges, unless a restart worked before.
asio::awaitable<std::expected<std::unique_ptr<ResponseBody>, DownloadError>> open_ftp_segment(
    DownloadContext& context, std::uint64_t first) {
    auto starting = ftp_start_at(context.ftp_target, first, context.size, context.cancel);
    auto transfer = co_await std::move(starting);
    if (!transfer) {
        // A start at byte 0 needs no restart, so its failure says nothing about ranges. Once
        // support is Confirmed, a refusal is returned as the plain FTP error instead of NoRanges.
        if (first != 0 && refuses_restart(transfer.error()) &&
            context.range_support.load() != RangeSupport::Confirmed) {
            record_range_support(context, RangeSupport::Refused);
            co_return std::unexpected(DownloadError(DownloadError::NoRanges{}));
        }
        co_return std::unexpected(std::move(transfer.error()));
    }
    // Success at byte 0 proves nothing either, so it leaves the recorded support as it was.
    if (first != 0) record_range_support(context, RangeSupport::Confirmed);
    co_return std::unique_ptr<ResponseBody>(std::move(*transfer));
}

}  // namespace

// requested_end must be greater than first: the arithmetic is unsigned and would wrap. An FTP
// transfer ignores requested_end, so the caller must itself stop at the end of its row.
asio::awaitable<std::expected<std::unique_ptr<ResponseBody>, DownloadError>> open_segment(
    DownloadContext& context, const CurrentRequest& request, std::uint64_t first,
    std::uint64_t requested_end) {
    if (context.ftp_target) {
        auto starting = open_ftp_segment(context, first);
        co_return co_await std::move(starting);
    }
    // The range kept for the check names its last byte, while range_header takes a length: first
    // 1000 and requested_end 5000 give 4999 here and 4000 there.
    AskedRange asked{first, requested_end - 1, if_range_for(context, request.final_url)};
    HeaderMap headers = request.headers;
    headers.insert_or_assign("Range", range_header(first, requested_end - first));
    // The If-Range sent must match asked, which the answer is checked against, so one left in the
    // copied request headers is removed.
    if (asked.if_range)
        headers.insert_or_assign("If-Range", *asked.if_range);
    else
        headers.erase("If-Range");

    auto sending = send_segment_request(context, request, std::move(headers));
    auto answer = co_await std::move(sending);
    if (!answer) co_return std::unexpected(std::move(answer.error()));

    // Length and verdict are taken before the body is moved out of the answer below.
    const std::optional<std::uint64_t> length = answer->body.content_length();
    auto verdict = check_segment_answer(context, answer->head, length, asked);
    const auto body_kind =
        context.browser_client ? ResponseBody::Kind::BrowserLike : ResponseBody::Kind::Plain;
    std::unique_ptr<ResponseBody> body =
        std::make_unique<PlainBody>(std::move(answer->body), body_kind);
    if (!verdict) co_return std::unexpected(verdict.error());
    // This verdict ends in an error either way; the sniff only chooses which one.
    if (*verdict == AnswerVerdict::ChangedUnlessPage) {
        auto sniffing = changed_or_page(*body, context.cancel);
        DownloadError error = co_await std::move(sniffing);
        co_return std::unexpected(std::move(error));
    }
    co_return body;
}

}  // namespace harvel::engine
