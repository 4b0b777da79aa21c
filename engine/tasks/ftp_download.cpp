// What FTP brings to the shared stages: a context that learned no HTTP
// facts, the file's time as its one validator, and the one-stream redo.

#include "engine/tasks/ftp_download.h"

#include <asio/this_coro.hpp>
#include <chrono>
#include <variant>

#include "engine/ftp/ftp_client.h"
#include "engine/ftp/ftp_target.h"
#include "engine/naming/file_name.h"
#include "engine/request/download_client.h"
#include "engine/request/download_context.h"
#include "engine/state/http_date.h"
#include "engine/state/resume_state.h"
#include "engine/tasks/answer_facts.h"
#include "engine/tasks/destination_setup.h"
#include "engine/tasks/first_request.h"
#include "engine/tasks/settle_download.h"
#include "engine/tasks/unresumable_part.h"
#include "engine/tasks/verify_download.h"
#include "engine/texts.h"
#include "engine/transfer/finish.h"
#include "engine/transfer/part_file.h"
#include "engine/transfer/segmented_transfer.h"
#include "engine/transfer/stream_writer.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

struct Connected {
    FtpOpened opened;
    std::chrono::nanoseconds elapsed{0};
};

asio::awaitable<std::expected<Connected, DownloadError>> connect_with_retries(
    std::shared_ptr<FtpTarget> target, const DownloadOptions& options, DownloadShared& shared,
    const CancellationToken& cancel) {
    for (std::uint32_t retries = 0;;) {
        const auto started = std::chrono::steady_clock::now();
        auto opening = ftp_open(target, cancel);
        auto opened = co_await std::move(opening);
        if (opened) {
            Connected connected{std::move(*opened), std::chrono::steady_clock::now() - started};
            co_return connected;
        }
        DownloadError error = std::move(opened.error());
        if (error.is<DownloadError::Cancelled>() || !error.is_transient() ||
            retries >= options.retries)
            co_return std::unexpected(std::move(error));
        ++retries;
        auto pausing = pause_before_retry(shared, options, retries, error, cancel);
        if (!co_await std::move(pausing))
            co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    }
}

ResumeState first_state(const DownloadRequest& request, const ClaimedDestination& destination,
                        std::uint64_t size, const Validators& validators,
                        const DownloadOptions& options) {
    ResumeState state;
    state.url = request.url.without_password().text();
    state.final_url = state.url;
    state.dest = destination.destination;
    state.size = size;
    state.validators = validators;
    state.checksum = options.checksum;
    return state;
}

// What the workers share; the HTTP parts stay as nothing has been learned.
std::expected<std::shared_ptr<DownloadContext>, DownloadError> ftp_context(
    const asio::any_io_executor& executor, const DownloadRequest& request,
    const DownloadOptions& options, std::shared_ptr<FtpTarget> target,
    const ClaimedDestination& destination, std::uint64_t size, const Validators& validators,
    bool restart, std::shared_ptr<DownloadShared> shared, const ScriptAnswer& script_answer) {
    auto get_set = std::make_shared<GetSet>();
    auto client =
        build_client(options, request.url, get_set, shared->server(), true, script_answer);
    if (!client) return std::unexpected(client.error());
    auto context =
        std::make_shared<DownloadContext>(executor, CurrentRequest{request.url, {}, {}, 0});
    context->options = options;
    context->plain_client.emplace(std::move(*client));
    context->ftp_target = std::move(target);
    context->shared = std::move(shared);
    context->part_file = destination.file;
    context->size = size;
    context->get_set = std::move(get_set);
    context->validators = validators;
    context->range_support = restart ? RangeSupport::Confirmed : RangeSupport::Unknown;
    context->ranges_announced = true;
    // No chunk of an FTP file is ever taken for an unexpected web page.
    context->page_flag = true;
    return context;
}

asio::awaitable<std::expected<std::uint64_t, DownloadError>> one_stream_again(
    std::shared_ptr<FtpTarget> target, std::uint64_t size, const DownloadOptions& options,
    const ClaimedDestination& destination, const std::shared_ptr<DownloadShared>& shared,
    const CancellationToken& cancel) {
    give_up_segments(*shared);
    auto starting = ftp_start_at(std::move(target), 0, size, cancel);
    auto transfer = co_await std::move(starting);
    if (!transfer) co_return std::unexpected(std::move(transfer.error()));
    auto writing =
        write_stream(**transfer, destination.file, shared, options.global_limiter, cancel);
    auto written = co_await std::move(writing);
    if (!written)
        co_return std::unexpected(
            after_stream_failure(*shared, destination.part, std::move(written.error())));
    co_return written;
}

}  // namespace

std::string ftp_connected_line(const Url& url, std::optional<std::uint64_t> size) {
    return i18n::format_named(i18n::tr("Connected to {host} ({protocol}), size {size}"),
                              {{"host", url.host()},
                               {"protocol", url.scheme() == "ftp" ? "FTP" : "FTPS"},
                               {"size", size ? i18n::size_text(*size) : i18n::tr("unknown")}});
}

asio::awaitable<TaskResult> run_ftp_download(DownloadRequest request, DownloadOptions options,
                                             std::shared_ptr<DownloadShared> shared,
                                             CancellationToken cancel) {
    shared->limiter.set_rate(options.speed_limit);
    auto made = ftp_target_from_url(request.url, request.headers, options);
    if (!made) co_return std::unexpected(made.error());
    std::shared_ptr<FtpTarget> target = std::move(*made);
    shared->touch_connection(0);
    if (!shared->server()) shared->set_server(std::make_shared<ServerInfo>());

    auto connecting = connect_with_retries(target, options, *shared, cancel);
    auto connected = co_await std::move(connecting);
    if (!connected) co_return std::unexpected(connected.error());
    FtpOpened& opened = connected->opened;
    const std::optional<std::uint64_t> size = opened.size;

    shared->log_line(ftp_connected_line(request.url, size));
    Validators validators;
    if (opened.modified) validators.last_modified = format_http_date(*opened.modified);
    std::optional<std::chrono::system_clock::time_point> server_time;
    if (options.server_time) server_time = opened.modified;

    std::string name = choose_file_name(request.url.text(), {});
    auto making = make_destination(request.destination, options, std::move(name), size, {}, cancel);
    auto destination = co_await std::move(making);
    if (!destination) co_return std::unexpected(destination.error());
    publish_destination(*shared, destination->destination, size, opened.restart);

    std::uint64_t written = 0;
    if (!size) {
        auto writing = write_stream(*opened.transfer, destination->file, shared,
                                    options.global_limiter, cancel);
        auto streamed = co_await std::move(writing);
        if (!streamed)
            co_return std::unexpected(
                after_stream_failure(*shared, destination->part, std::move(streamed.error())));
        written = *streamed;
    } else {
        Planner planner(*size, options.min_split);
        planner.set_take_over_after(take_over_time(connected->elapsed));
        shared->planner.install(std::move(planner));
        auto executor = co_await asio::this_coro::executor;
        // The script runs on its own threads, never on this one.
        auto asking = ask_proxy_script(options, request.url, cancel);
        const ScriptAnswer script_answer = co_await std::move(asking);
        auto context = ftp_context(executor, request, options, target, *destination, *size,
                                   validators, opened.restart, shared, script_answer);
        if (!context) co_return std::unexpected(context.error());
        ResumeState state = first_state(request, *destination, *size, validators, options);
        auto running =
            run_segmented_transfer(std::move(*context), state, std::move(opened.transfer), cancel);
        auto segments = co_await std::move(running);
        if (segments) {
            written = *size;
        } else if (segments.error().is<DownloadError::NoRanges>()) {
            auto again = one_stream_again(target, *size, options, *destination, shared, cancel);
            auto streamed = co_await std::move(again);
            if (!streamed) co_return std::unexpected(streamed.error());
            written = *streamed;
        } else {
            co_return std::unexpected(segments.error());
        }
    }
    opened.transfer.reset();

    auto verifying = verify_download(destination->destination, options.checksum, shared);
    auto verified = co_await std::move(verifying);
    if (!verified) co_return std::unexpected(verified.error());
    const bool may_replace =
        !std::holds_alternative<Destination::Folder>(request.destination.where) &&
        options.replace_existing;
    auto finishing = finish_part_file(shared, std::move(destination->file),
                                      destination->destination, written, server_time, may_replace);
    co_return co_await std::move(finishing);
}

}  // namespace harvel::engine
