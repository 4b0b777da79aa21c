// The checks in the order they run: the sidecar's own file, a run finished
// earlier, where the server serves it now, the part file's size, FTP's time.

#include "engine/tasks/resume_download.h"

#include <sys/stat.h>

#include <asio/this_coro.hpp>
#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/ftp/ftp_client.h"
#include "engine/ftp/ftp_target.h"
#include "engine/http/redirect_headers.h"
#include "engine/http/request_build.h"
#include "engine/http/web_page.h"
#include "engine/naming/destination_claim.h"
#include "engine/net/browser_client_for_download.h"
#include "engine/request/download_client.h"
#include "engine/request/download_context.h"
#include "engine/state/http_date.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tasks/verify_download.h"
#include "engine/texts.h"
#include "engine/state/kept_sidecars.h"
#include "engine/transfer/finish.h"
#include "engine/transfer/part_file.h"
#include "engine/transfer/range_probe.h"
#include "engine/transfer/segmented_transfer.h"
#include "engine/web/file_host.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

constexpr std::string_view browser_line =
    "Going on the way a browser connects, as the site's bot check asked";
// A resumed table has no first request to time; any row idle this long
// may be taken over.
constexpr auto resumed_take_over = std::chrono::milliseconds(20);

DownloadError cannot_resume(const std::filesystem::path& sidecar, std::string_view detail) {
    return DownloadError::CannotResume{sidecar.string() + ": " + std::string(detail)};
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.lexically_normal() == b.lexically_normal();
}

// The destination is already there at the saved size and the part file is
// gone: an earlier run finished but was stopped before it said so.
bool finished_earlier(const ResumeState& state) {
    std::error_code error;
    if (std::filesystem::exists(part_path(state.dest), error)) return false;
    if (!std::filesystem::is_regular_file(state.dest, error)) return false;
    const auto size = std::filesystem::file_size(state.dest, error);
    return !error && size == state.size;
}

bool same_server(const Url& a, const Url& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port_or_default() == b.port_or_default();
}

// What an FTP server says of the file against what the sidecar saved: the
// time compared as the HTTP date it was saved as.
bool same_file(const FtpFileFacts& facts, const ResumeState& state,
               const DownloadOptions& options) {
    if (facts.modified && !options.ignore_modified && state.validators.last_modified &&
        format_http_date(*facts.modified) != *state.validators.last_modified)
        return false;
    return !facts.size || *facts.size == state.size;
}

std::expected<std::uint64_t, DownloadError> part_length(const PartFile& file) {
    struct stat facts {};
    if (::fstat(file.fd(), &facts) != 0)
        return std::unexpected(
            DownloadError::from_io(std::error_code(errno, std::generic_category()), file.path()));
    return static_cast<std::uint64_t>(facts.st_size);
}

std::expected<Url, DownloadError> saved_address(const std::string& text,
                                                const std::filesystem::path& sidecar) {
    auto url = Url::parse(text);
    if (!url) return std::unexpected(cannot_resume(sidecar, "bad address: " + url.error()));
    return *url;
}

std::optional<std::chrono::system_clock::time_point> file_time(const DownloadOptions& options,
                                                               const Validators& validators) {
    if (!options.server_time || !validators.last_modified) return std::nullopt;
    return parse_http_date(*validators.last_modified);
}

// Bytes saved past the file's start were sent as a range: the server
// served ranges then. Without them its word is still to come, and a whole
// file sent for a range then means it cannot resume, not a part it missed.
bool ranges_served(const ResumeState& state) {
    return std::ranges::any_of(state.segments,
                               [](const SavedSegment& segment) { return segment.start > 0 && segment.done() > 0; });
}

}  // namespace

std::string resuming_line(const ResumeState& state, const Url& from) {
    const std::string host = from.host().empty() ? "?" : from.host();
    return i18n::format_named(i18n::tr("Resuming: {saved} of {size} on disk, from {host}"),
                              {{"saved", i18n::size_text(state.saved_bytes())},
                               {"size", i18n::size_text(state.size)},
                               {"host", host}});
}

asio::awaitable<TaskResult> resume_download(DownloadOptions options, HeaderMap headers,
                                            ResumeState state, std::filesystem::path sidecar,
                                            std::shared_ptr<DownloadShared> shared,
                                            CancellationToken cancel, std::optional<Login> login) {
    if (state.asked_as_qrv && options.fallback_agent) {
        options.user_agent = *std::exchange(options.fallback_agent, std::nullopt);
    }
    shared->limiter.set_rate(options.speed_limit);

    if (!same_path(state_path(state.dest), sidecar))
        co_return std::unexpected(cannot_resume(sidecar, "does not belong to the file it names"));
    std::optional<DestinationClaim> claim = claim_destination(state.dest);
    if (!claim) co_return std::unexpected(DownloadError::AlreadyDownloading{state.dest});

    const std::optional<Hash> checksum = options.checksum ? options.checksum : state.checksum;
    if (finished_earlier(state)) {
        // A file that is already in place is still checked before it is
        // called complete: the run that made it may have been stopped
        // before its own check.
        auto verified = co_await verify_file(state.dest, checksum, shared);
        if (!verified) co_return std::unexpected(verified.error());
        if (!take_kept_sidecar(state.dest)) {
            std::error_code ignored;
            std::filesystem::remove(sidecar, ignored);
        }
        {
            // The row reads the whole file as downloaded, as a finish after
            // a transfer leaves it.
            const std::lock_guard lock(shared->progress_mutex);
            shared->progress.size = state.size;
            shared->progress.downloaded = state.size;
            shared->progress.fraction = 1.0;
        }
        shared->set_status(DownloadStatus::Finishing);
        co_return Finished{state.dest, state.size};
    }

    if (!shared->server()) shared->set_server(std::make_shared<ServerInfo>());
    auto get_set = std::make_shared<GetSet>();
    auto first_url = saved_address(state.url, sidecar);
    if (!first_url) co_return std::unexpected(first_url.error());
    auto final_url = saved_address(state.final_url, sidecar);
    if (!final_url) co_return std::unexpected(final_url.error());
    if (login) {
        if (same_server(*first_url, *final_url))
            *final_url = final_url->with_login(login->user, login->password);
        *first_url = first_url->with_login(login->user, login->password);
    }
    // The proxy script is asked on its own threads, never on this one.
    auto asking = ask_proxy_script(options, *first_url, cancel);
    const ScriptAnswer first_answer = co_await std::move(asking);
    auto plain = build_client(options, *first_url, get_set, shared->server(), true, first_answer);
    if (!plain) co_return std::unexpected(plain.error());

    std::shared_ptr<BrowserClient> browser;
    if (state.browser_like) {
        auto asking_final = ask_proxy_script(options, *final_url, cancel);
        const ScriptAnswer final_answer = co_await std::move(asking_final);
        auto built = browser_client_for_download(options, *final_url, headers, final_answer);
        if (!built) co_return std::unexpected(built.error());
        browser = std::make_shared<BrowserClient>(std::move(*built));
        options.connections = 1;
        shared->log_text(browser_line);
    }

    const HeaderMap asked_headers = headers;
    std::optional<ProbeResult> probe;
    const bool nothing_moved = state.url == state.final_url && !options.link_resolver;
    if (!browser && !nothing_moved) {
        auto probing = probe_range(options.body, state.size, options.link_resolver, *plain,
                                   *first_url, headers, cancel, shared,
                                   options.agent_is_automatic());
        probe = co_await std::move(probing);
        if (cancel.is_cancelled()) co_return std::unexpected(DownloadError::Cancelled{});
    }
    Url current = *final_url;
    bool final_get = state.final_get;
    if (probe) {
        current = probe->url;
        headers = probe->headers;
        final_get = get_set->contains(current);
    } else {
        headers = strip_headers_on_redirect(headers, *first_url, *final_url);
    }
    std::optional<ConnectionTarget> refresh = new_connection_target(
        *first_url, asked_headers, current, browser != nullptr, file_host_page_address(current));
    auto body = request_body(options, final_get, headers);

    auto file = PartFile::open(part_path(state.dest), PartFile::Open::Existing,
                               PartFile::Lock::Exclusive);
    if (!file) {
        if (is_held_elsewhere(file.error()))
            co_return std::unexpected(DownloadError::AlreadyDownloading{state.dest});
        co_return std::unexpected(cannot_resume(sidecar, "part file: " + strip_os_error(file.error().text)));
    }
    const auto length = part_length(**file);
    if (!length) co_return std::unexpected(length.error());
    if (*length != state.size)
        co_return std::unexpected(cannot_resume(sidecar, "part file has the wrong size"));

    std::shared_ptr<FtpTarget> ftp;
    if (is_ftp_url(current)) {
        auto made = ftp_target_from_url(current, headers, options);
        if (!made) co_return std::unexpected(made.error());
        ftp = std::move(*made);
        auto asking = ftp_file_facts(ftp, cancel);
        auto facts = co_await std::move(asking);
        if (facts) {
            if (!same_file(*facts, state, options))
                co_return std::unexpected(DownloadError(DownloadError::FileChanged{}));
        } else if (facts.error().is<DownloadError::Cancelled>() ||
                   !facts.error().is_transient()) {
            // A server that is only busy now says nothing either way.
            co_return std::unexpected(facts.error());
        }
    }

    shared->log_line(resuming_line(state, current));

    auto planner = Planner::from_saved(state.size, options.min_split, state.segments);
    if (!planner)
        co_return std::unexpected(cannot_resume(sidecar, "segments do not cover the file"));
    planner->set_take_over_after(resumed_take_over);
    shared->planner.install(std::move(*planner));
    {
        std::lock_guard lock(shared->progress_mutex);
        shared->progress.status = DownloadStatus::Downloading;
        shared->progress.path = state.dest;
        shared->progress.size = state.size;
        shared->progress.resumable = ranges_served(state) ? 1 : 2;
    }

    auto executor = co_await asio::this_coro::executor;
    auto context = std::make_shared<DownloadContext>(
        executor, CurrentRequest{current, headers, body, 0});
    context->options = options;
    context->plain_client.emplace(std::move(*plain));
    context->browser_client = browser;
    context->shared = shared;
    context->part_file = *file;
    context->size = state.size;
    context->get_set = get_set;
    context->refresh_address = std::move(refresh);
    context->validators = state.validators;
    if (options.ignore_modified) context->validators.last_modified.reset();
    context->content_coding = state.content_coding;
    context->range_support = ranges_served(state) ? RangeSupport::Confirmed : RangeSupport::Unknown;
    context->ranges_announced = true;
    context->ftp_target = ftp;
    context->single = body.has_value() && !ftp;
    const std::string name = state.dest.filename().string();
    std::optional<std::string_view> content_type;
    if (state.content_type) content_type = *state.content_type;
    context->page_flag = is_page_name(name, content_type);
    context->web_page_check = expects_binary_body(content_type, name);
    const auto finished_time = file_time(options, context->validators);

    auto transfer = run_segmented_transfer(context, state, nullptr, cancel);
    auto outcome = co_await std::move(transfer);
    context.reset();
    if (!outcome) co_return std::unexpected(outcome.error());

    auto verified = co_await verify_download(state.dest, checksum, shared);
    if (!verified) co_return std::unexpected(verified.error());
    auto finished = co_await finish_part_file(shared, std::move(*file), state.dest, state.size,
                                              finished_time, options.replace_existing);
    co_return finished;
}

}  // namespace harvel::engine
