// The context the segment workers share, built from the settled answer, and
// the redo from byte 0 on the same kind of connection when ranges fail.

#include "engine/tasks/http_download.h"

#include <asio/this_coro.hpp>
#include <utility>
#include <variant>

#include "engine/http/content_coding.h"
#include "engine/http/redirect_headers.h"
#include "engine/net/browser_client_for_download.h"
#include "engine/request/browserlike_request.h"
#include "engine/request/download_context.h"
#include "engine/request/page_body.h"
#include "engine/request/plain_body.h"
#include "engine/request/request_step.h"
#include "engine/state/resume_state.h"
#include "engine/tasks/first_connection.h"
#include "engine/tasks/settle_download.h"
#include "engine/tasks/unresumable_part.h"
#include "engine/tasks/verify_download.h"
#include "engine/transfer/finish.h"
#include "engine/transfer/part_file.h"
#include "engine/transfer/segmented_transfer.h"
#include "engine/tasks/first_request.h"
#include "engine/transfer/stream_writer.h"
#include "engine/web/file_host.h"

namespace harvel::engine {

namespace {

using BodyOutcome = std::expected<std::unique_ptr<ResponseBody>, DownloadError>;

// The first record the sidecar gets; the state writer adds the segments.
ResumeState first_state(const DownloadRequest& request, const SettledDownload& settled) {
    ResumeState state;
    state.url = request.url.without_password().text();
    state.final_url = settled.head.url.without_password().text();
    state.dest = settled.destination.destination;
    state.size = settled.facts.size.value_or(0);
    state.validators = settled.facts.validators;
    state.content_type = settled.facts.content_type;
    state.checksum = settled.facts.checksum;
    state.asked_as_qrv = settled.asked_as_program;
    state.final_get = settled.facts.final_get;
    state.browser_like = settled.browser_client != nullptr;
    state.content_coding = settled.facts.content_coding;
    return state;
}

std::shared_ptr<DownloadContext> segment_context(const asio::any_io_executor& executor,
                                                 const DownloadRequest& request,
                                                 const DownloadOptions& options,
                                                 SettledDownload& settled,
                                                 std::shared_ptr<DownloadShared> shared) {
    const AnswerFacts& facts = settled.facts;
    const Url& final_url = settled.head.url;
    auto context = std::make_shared<DownloadContext>(
        executor, CurrentRequest{final_url, facts.later_headers, facts.later_body, 0});
    context->options = options;
    context->options.connections = facts.connections;
    context->plain_client.emplace(settled.plain_client);
    context->browser_client = settled.browser_client;
    context->shared = std::move(shared);
    context->part_file = settled.destination.file;
    context->size = *facts.size;
    context->get_set = settled.get_set;
    const bool browser_like = settled.browser_client != nullptr;
    context->refresh_address = new_connection_target(request.url, request.headers, final_url,
                                                     browser_like,
                                                     file_host_page_address(final_url));
    context->validators = facts.validators;
    context->content_coding = facts.content_coding;
    context->answer_modified = facts.answer_modified;
    context->range_support =
        facts.ranges_proven ? RangeSupport::Confirmed : RangeSupport::Unknown;
    context->ranges_announced = facts.ranges_announced;
    context->single = facts.single;
    context->page_flag = settled.page_flag;
    context->web_page_check = settled.web_page_check;
    return context;
}

asio::awaitable<std::expected<void, DownloadError>> run_segments(
    const DownloadRequest& request, const DownloadOptions& options, SettledDownload& settled,
    std::shared_ptr<DownloadShared> shared, const CancellationToken& cancel) {
    Planner planner(*settled.facts.size, options.min_split);
    planner.set_take_over_after(settled.facts.take_over_after);
    shared->planner.install(std::move(planner));

    auto executor = co_await asio::this_coro::executor;
    auto context = segment_context(executor, request, options, settled, shared);
    ResumeState state = first_state(request, settled);
    auto transfer =
        run_segmented_transfer(std::move(context), state, std::move(settled.body), cancel);
    co_return co_await std::move(transfer);
}

// The part file already holds bytes in the first answer's coding; an answer
// in another one would be written over them as if it were the same file.
std::expected<void, DownloadError> same_coding(const SettledDownload& settled,
                                               const ResponseHead& head) {
    if (content_coding(head.headers) == settled.facts.content_coding) return {};
    return std::unexpected(DownloadError(DownloadError::FileChanged{}));
}

// The file once more from byte 0, on the connection kind the download uses.
asio::awaitable<BodyOutcome> ask_again(const DownloadOptions& options, SettledDownload& settled,
                                       bool file_expected, const CancellationToken& cancel) {
    const Url& final_url = settled.head.url;
    const HeaderMap& headers = settled.facts.later_headers;
    std::unique_ptr<ResponseBody> body;
    if (settled.browser_client) {
        auto answer = co_await browserlike_request(*settled.browser_client, final_url, headers,
                                                   cancel);
        if (!answer) co_return std::unexpected(answer.error());
        if (auto verdict = check_browser_answer(answer->response.head, file_expected); !verdict)
            co_return std::unexpected(verdict.error());
        if (auto coded = same_coding(settled, answer->response.head); !coded)
            co_return std::unexpected(coded.error());
        body = std::make_unique<PlainBody>(std::move(answer->response.body),
                                           ResponseBody::Kind::BrowserLike);
    } else {
        auto outcome = co_await request_step(settled.plain_client.http(), cancel, final_url,
                                             headers, settled.facts.later_body,
                                             options.agent_is_automatic(), file_expected);
        if (!outcome) co_return std::unexpected(outcome.error());
        if (auto coded = same_coding(settled, outcome->response.head); !coded)
            co_return std::unexpected(coded.error());
        body = std::make_unique<PlainBody>(std::move(outcome->response.body));
    }
    if (settled.web_page_check) {
        auto checked = co_await reject_web_page(std::move(body), cancel);
        co_return checked;
    }
    co_return body;
}

// One stream cannot resume: a failure a new attempt may mend (a dropped
// connection) starts it again from byte 0 over the same part file, under
// the first request's retry rules. `first`: the body already asked for.
asio::awaitable<std::expected<std::uint64_t, DownloadError>> stream_from_start(
    const DownloadOptions& options, SettledDownload& settled, bool file_expected,
    std::unique_ptr<ResponseBody> first, const std::shared_ptr<DownloadShared>& shared,
    const CancellationToken& cancel) {
    for (std::uint32_t retries = 0;;) {
        std::unique_ptr<ResponseBody> body = std::move(first);
        if (!body) {
            auto asked = co_await ask_again(options, settled, file_expected, cancel);
            if (!asked) co_return std::unexpected(asked.error());
            body = std::move(*asked);
        }
        auto written = co_await write_stream(*body, settled.destination.file, shared,
                                             options.global_limiter, cancel);
        if (written) co_return written;
        DownloadError error = std::move(written.error());
        if (!error.is_transient() || retries >= options.retries)
            co_return std::unexpected(after_stream_failure(*shared, settled.destination.part,
                                                           std::move(error)));
        ++retries;
        auto pausing = pause_before_retry(*shared, options, retries, error, cancel);
        if (!co_await std::move(pausing))
            co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    }
}

// The server serves no ranges after all: one stream over the same part file.
asio::awaitable<std::expected<std::uint64_t, DownloadError>> fall_back_to_one_stream(
    const DownloadOptions& options, SettledDownload& settled, bool file_expected,
    const std::shared_ptr<DownloadShared>& shared, const CancellationToken& cancel) {
    give_up_segments(*shared);
    co_return co_await stream_from_start(options, settled, file_expected, nullptr, shared, cancel);
}

bool names_a_file(const Destination& destination) {
    return !std::holds_alternative<Destination::Folder>(destination.where);
}

// The first answer settled into a download, in a frame of its own: the
// answer asked before and the first connection's result go with it, where
// the download's frame lives as long as the download.
asio::awaitable<std::expected<SettledDownload, DownloadError>> first_settled(
    const DownloadRequest& request, DownloadOptions& options,
    std::optional<PrefetchedAnswer> answer, std::shared_ptr<DownloadShared> shared,
    CancellationToken cancel) {
    auto first = co_await first_connection(request, options, std::move(answer), shared, cancel);
    if (!first) co_return std::unexpected(first.error());
    auto settling = settle_download(std::move(*first), request, options, shared, cancel);
    co_return co_await std::move(settling);
}

// The answer asked before waits on the heap until the first step takes it.
asio::awaitable<TaskResult> http_download(DownloadRequest request, DownloadOptions options,
                                          std::unique_ptr<std::optional<PrefetchedAnswer>> answer,
                                          std::shared_ptr<DownloadShared> shared,
                                          CancellationToken cancel) {
    auto settling = first_settled(request, options, std::move(*answer), shared, cancel);
    answer.reset();
    auto settled_or = co_await std::move(settling);
    if (!settled_or) co_return std::unexpected(settled_or.error());
    const bool file_expected = file_expected_for(request, options);
    // Read where it came: a copy would be a second one in the frame, which
    // lives as long as the download.
    SettledDownload& settled = *settled_or;

    std::uint64_t written = 0;
    if (!settled.facts.size) {
        auto streamed = co_await stream_from_start(options, settled, file_expected,
                                                   std::move(settled.body), shared, cancel);
        if (!streamed) co_return std::unexpected(streamed.error());
        written = *streamed;
    } else {
        auto segments = co_await run_segments(request, options, settled, shared, cancel);
        if (segments) {
            written = *settled.facts.size;
        } else if (segments.error().is<DownloadError::NoRanges>()) {
            auto streamed =
                co_await fall_back_to_one_stream(options, settled, file_expected, shared, cancel);
            if (!streamed) co_return std::unexpected(streamed.error());
            written = *streamed;
        } else {
            co_return std::unexpected(segments.error());
        }
    }
    settled.body.reset();

    auto verified = co_await verify_download(settled.destination.destination,
                                             settled.facts.checksum, shared);
    if (!verified) co_return std::unexpected(verified.error());

    const bool may_replace = names_a_file(request.destination) && options.replace_existing;
    auto finished = co_await finish_part_file(shared, std::move(settled.destination.file),
                                              settled.destination.destination, written,
                                              settled.facts.server_time, may_replace);
    co_return finished;
}

}  // namespace

asio::awaitable<TaskResult> run_http_download(DownloadRequest request, DownloadOptions options,
                                              std::optional<PrefetchedAnswer> answer,
                                              std::shared_ptr<DownloadShared> shared,
                                              CancellationToken cancel) {
    auto held = std::make_unique<std::optional<PrefetchedAnswer>>(std::move(answer));
    return http_download(std::move(request), std::move(options), std::move(held),
                         std::move(shared), std::move(cancel));
}

}  // namespace harvel::engine
