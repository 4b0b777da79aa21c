// A 206 confirms ranges for the whole download unless its bytes come in
// another coding than the file's; a 200 is told apart, by the validators it
// carries, as no ranges, a range not sent or a changed file.

#include "engine/transfer/segment_answer.h"

#include <string>

#include "engine/http/content_coding.h"
#include "engine/http/content_range.h"
#include "engine/http/retry_after.h"
#include "engine/http/status_error.h"
#include "engine/http/web_page.h"
#include "engine/request/download_context.h"
#include "engine/server/server_info.h"
#include "engine/transfer/validator_checks.h"

namespace harvel::engine {

namespace {

std::expected<AnswerVerdict, DownloadError> check_partial(DownloadContext& context,
                                                          const ResponseHead& head,
                                                          const AskedRange& asked) {
    // Ranges in another coding are no use: counted as none, never written.
    if (content_coding(head.headers) != context.content_coding) {
        record_range_support(context, RangeSupport::Refused);
        return std::unexpected(DownloadError(DownloadError::NoRanges{}));
    }
    record_range_support(context, RangeSupport::Confirmed);
    context.range_wake.notify_waiters();
    const auto range = parse_content_range(head.headers);
    if (!range) return std::unexpected(range.error());
    if (range->start != asked.first || (range->total && *range->total != context.size)) {
        const std::string detail = "asked " + std::to_string(asked.first) + "-" +
                                   std::to_string(asked.last) + ", got " +
                                   std::to_string(range->start) + "..";
        return std::unexpected(DownloadError(DownloadError::BadRange{detail}));
    }
    // A server that ignores If-Range (or got none) sends a newer version's
    // bytes; its validators tell.
    if (!partial_answer_matches(context, head))
        return std::unexpected(DownloadError(DownloadError::FileChanged{}));
    return AnswerVerdict::Accept;
}

// The server sent the whole file instead of the range.
std::expected<AnswerVerdict, DownloadError> check_whole(DownloadContext& context,
                                                        const ResponseHead& head,
                                                        std::optional<std::uint64_t> length,
                                                        const AskedRange& asked) {
    std::optional<std::string_view> sent;
    if (asked.if_range) sent = *asked.if_range;
    if (etag_changed_same_file(context, sent, head, length))
        return std::unexpected(DownloadError(DownloadError::MissingPart{}));
    if (context.range_support.load() != RangeSupport::Confirmed) {
        record_range_support(context, RangeSupport::Refused);
        return std::unexpected(DownloadError(DownloadError::NoRanges{}));
    }
    if (answer_matches_validators(context, head, length))
        return std::unexpected(DownloadError(DownloadError::MissingPart{}));
    if (context.web_page_check && !context.page_flag) return AnswerVerdict::ChangedUnlessPage;
    return std::unexpected(DownloadError(DownloadError::FileChanged{}));
}

}  // namespace

std::expected<AnswerVerdict, DownloadError> check_segment_answer(
    DownloadContext& context, const ResponseHead& head,
    std::optional<std::uint64_t> announced_length, const AskedRange& asked) {
    if (context.shared) {
        if (auto server = context.shared->server()) server->note_first_answer(head);
    }
    const std::uint16_t status = head.status;
    if (status >= 200 && status < 300 && !context.page_flag && is_html_response(head.headers))
        return std::unexpected(DownloadError(DownloadError::WebPage{}));
    if (status == 429 || status == 503) {
        DownloadError::ServerBusy busy{status, retry_after_secs(head.headers)};
        return std::unexpected(DownloadError(busy));
    }
    if (status == 206) return check_partial(context, head, asked);
    if (status == 200) return check_whole(context, head, announced_length, asked);
    return std::unexpected(status_error(head));
}

}  // namespace harvel::engine
