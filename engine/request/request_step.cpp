// The step's loop: a pass sends and judges the head, reads a page body when
// the head leaves it open, and a refresh is waited out before the next pass.

#include "engine/request/request_step.h"

#include <variant>

#include "engine/async/cancellable_waits.h"
#include "engine/http/client_request.h"
#include "engine/http/request_build.h"
#include "engine/request/client_waits.h"
#include "engine/request/detail/gdrive_page_on_pool.h"
#include "engine/request/detail/step_rules.h"
#include "engine/request/page_body.h"
#include "engine/web/gdrive_hosts.h"

namespace harvel::engine {

namespace {

using detail::AskNext;
using detail::StepState;

// What one pass ends with: the outcome, or the next address to ask.
using Pass = std::variant<RequestOutcome, AskNext>;

struct StepInputs {
    std::optional<std::vector<std::uint8_t>> body;
    bool automatic_agent = false;
    bool file_expected = false;
};

DownloadError cancelled() { return DownloadError::Cancelled{}; }

// Reads the first bytes of an answer the head left undecided and judges them.
asio::awaitable<std::expected<AskNext, DownloadError>> judge_body(StepState& state, Response answer,
                                                                  detail::ReadPage read,
                                                                  CancellationToken cancel) {
    const Url final_url = answer.head.url;
    auto reading = read_page_body(std::move(answer.body), cancel, detail::page_body_limit);
    auto bytes = co_await std::move(reading);
    if (!bytes) co_return std::unexpected(std::move(bytes.error()));
    if (detail::is_unlabelled_file(read, *bytes)) {
        detail::ask_again(state, final_url);
        co_return AskNext{};
    }
    GdrivePage drive_page = NotGdrivePage{};
    if (is_gdrive_url(final_url)) {
        auto parsing = detail::parse_gdrive_page_on_pool(final_url, *bytes);
        drive_page = co_await std::move(parsing);
    }
    const detail::PageVerdict verdict =
        detail::judge_page(state, final_url, read, *bytes, drive_page);
    if (const auto* error = std::get_if<DownloadError>(&verdict)) co_return std::unexpected(*error);
    co_return std::get<AskNext>(verdict);
}

// One request to `state.current` and its answer; an answer that is not the
// outcome is dropped here, before any wait for the next pass.
asio::awaitable<std::expected<Pass, DownloadError>> one_pass(HttpClient& client, StepState& state,
                                                             const StepInputs& inputs,
                                                             CancellationToken cancel) {
    Request request = client_request(
        prepare_request(state.current, inputs.body, state.headers, inputs.automatic_agent));
    const auto sent = std::chrono::steady_clock::now();
    auto sending = await_response(client, std::move(request), cancel);
    auto answer = co_await std::move(sending);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    const auto elapsed = std::chrono::steady_clock::now() - sent;

    detail::HeadVerdict verdict =
        detail::judge_head(state, answer->head, answer->body.content_length(),
                           inputs.body.has_value(), inputs.file_expected);
    if (auto* error = std::get_if<DownloadError>(&verdict)) co_return std::unexpected(*error);
    if (auto* next = std::get_if<AskNext>(&verdict)) co_return Pass(*next);
    if (std::holds_alternative<detail::TakeAnswer>(verdict)) {
        RequestOutcome outcome{.response = std::move(*answer),
                               .headers = std::move(state.headers),
                               .elapsed = elapsed};
        co_return Pass(std::move(outcome));
    }
    auto judging =
        judge_body(state, std::move(*answer), std::get<detail::ReadPage>(verdict), cancel);
    auto next = co_await std::move(judging);
    if (!next) co_return std::unexpected(std::move(next.error()));
    co_return Pass(*next);
}

}  // namespace

asio::awaitable<std::expected<RequestOutcome, DownloadError>> request_step(
    HttpClient client, CancellationToken cancel, Url url, HeaderMap headers,
    std::optional<std::vector<std::uint8_t>> body, bool automatic_agent, bool file_expected) {
    const bool has_body = body.has_value();
    auto started = detail::start_step(std::move(url), std::move(headers), has_body);
    if (!started) co_return std::unexpected(std::move(started.error()));
    StepState state = std::move(*started);
    const StepInputs inputs{.body = std::move(body),
                            .automatic_agent = automatic_agent,
                            .file_expected = file_expected};

    for (;;) {
        auto passing = one_pass(client, state, inputs, cancel);
        auto pass = co_await std::move(passing);
        if (!pass) co_return std::unexpected(std::move(pass.error()));
        if (auto* outcome = std::get_if<RequestOutcome>(&*pass)) co_return std::move(*outcome);
        const auto delay = std::get<AskNext>(*pass).delay;
        if (delay > std::chrono::nanoseconds::zero()) {
            auto waiting = await_or_cancel(delay, cancel);
            const bool slept = co_await std::move(waiting);
            if (!slept) co_return std::unexpected(cancelled());
        }
    }
}

}  // namespace harvel::engine
