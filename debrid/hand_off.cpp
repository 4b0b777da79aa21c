// The hand-off's stages in order: submit (skipped for a kept transfer),
// follow, prepare, download one file at a time, remove. A failure ends it
// where it stands and leaves the transfer at the service for a later run;
// the state is written under its lock, never across a wait.

#include "debrid/hand_off.h"


#include <asio/this_coro.hpp>
#include <cmath>
#include <exception>
#include <system_error>

#include "debrid/account_unlocker.h"
#include "debrid/clock_wait.h"
#include "debrid/service_module.h"
#include "debrid/shared_failures.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "debrid/torrent_paths.h"
#include "debrid/torrent_requests.h"
#include "debrid/unlock_steps.h"
#include "engine/async/cancellable_waits.h"
#include "engine/download_start.h"
#include "engine/state/sidecar_paths.h"
#include "model/settings/debrid_account.h"

namespace harvel::debrid {

namespace {

using namespace std::chrono_literals;
using engine::CancellationToken;
namespace fs = std::filesystem;

// How often a running file download is looked at, and the pace of that
// look once it has been told to stop.
inline constexpr auto watch_pace = 200ms;
inline constexpr auto stopping_pace = 20ms;

struct HandOff {
    const HandOffRequest& request;
    std::shared_ptr<SharedRemoteState> state;
    CancellationToken cancel;
    std::shared_ptr<ServiceClient> client;
    std::string service;

    bool stopped() const { return cancel.is_cancelled(); }
};

std::unexpected<Failure> cancelled() { return fail(cancelled_error()); }

std::unexpected<Failure> system_failure(const std::error_code& error) {
    return fail(other_error(error.message()));
}

asio::awaitable<Outcome<std::string>> transfer_of(HandOff& hand) {
    if (auto kept = hand.state->with([](const RemoteTorrentState& s) { return s.transfer; }))
        co_return *std::move(kept);
    auto submitting = submit_torrent(hand.client, hand.request.link.text(), hand.cancel);
    Outcome<std::string> id = co_await std::move(submitting);
    if (hand.stopped()) co_return cancelled();
    if (!id) co_return std::unexpected(std::move(id.error()));
    hand.state->log(i18n::format_named(i18n::tr("Sent to {service}"), {{"service", hand.service}}));
    hand.state->with([&](RemoteTorrentState& s) { s.transfer = *id; });
    co_return id;
}

asio::awaitable<Outcome<TorrentReady>> follow(HandOff& hand, const std::string& id) {
    engine::JobClock& clock = *hand.client->context()->clock();
    std::string last_line;
    for (;;) {
        auto polling = poll_service_torrent(hand.client, id, hand.cancel);
        Outcome<TransferStep> step = co_await std::move(polling);
        if (hand.stopped()) co_return cancelled();
        if (!step) co_return std::unexpected(std::move(step.error()));
        if (auto* failed = std::get_if<TransferFailed>(&*step))
            co_return fail(std::move(failed->error));
        if (auto* ready = std::get_if<TorrentReady>(&*step)) co_return std::move(*ready);
        const auto& running = std::get<InProgress>(*step);
        hand.state->with(
            [&](RemoteTorrentState& s) { s.progress = ServiceProgress{running.fraction}; });
        if (std::string line = service_progress_line(hand.service, running); line != last_line) {
            hand.state->log(line);
            last_line = std::move(line);
        }
        auto waiting = wait_or_cancel(clock, hand.request.poll_interval, hand.cancel);
        if (!co_await std::move(waiting)) co_return cancelled();
    }
}

fs::path target_folder(const HandOffRequest& request, const TorrentReady& ready) {
    if (ready.files.size() == 1) return request.folder;
    if (request.name) {
        if (auto safe = safe_relative_path(*request.name)) return request.folder / *safe;
    }
    if (auto safe = safe_relative_path(ready.name)) return request.folder / *safe;
    return request.folder / "torrent";
}

bool holds_entries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    return !error && entries != fs::directory_iterator();
}

Outcome<fs::path> prepare(HandOff& hand, const TorrentReady& ready) {
    hand.state->with([](RemoteTorrentState& s) { s.progress.reset(); });
    hand.state->log(i18n::format_named(i18n::tr("{service} has the torrent: {count} file(s), downloading them"),
                                       {{"service", hand.service}, {"count", i18n::format_integer(ready.files.size())}}));
    std::uint64_t total = 0;
    for (const auto& file : ready.files) total += file.size;
    hand.state->with(
        [&](RemoteTorrentState& s) { s.size = total == 0 ? std::nullopt : std::optional(total); });
    fs::path folder = target_folder(hand.request, ready);
    if (!hand.request.transfer && ready.files.size() > 1 && holds_entries(folder)) {
        hand.state->with([](RemoteTorrentState& s) { s.folder_existed = true; });
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return system_failure(error);
    return folder;
}

// Where one listed file goes; empty for the server's name in the folder.
Outcome<fs::path> file_target(const HandOff& hand, const TorrentReady& ready,
                              const RemoteFile& file, const fs::path& folder) {
    std::optional<fs::path> relative;
    if (ready.files.size() == 1 && hand.request.name)
        relative = safe_relative_path(*hand.request.name);
    if (!relative)
        relative = safe_relative_path(torrent_file_path(file.path, ready.files, ready.name));
    if (!relative) {
        if (!i18n::trim_unicode_space(file.path).empty())
            return fail(DebridError{.kind = ErrorKind::UnsafeName, .text = file.path});
        return fs::path();
    }
    fs::path target = folder / *relative;
    if (!stays_inside(folder, target))
        return fail(DebridError{.kind = ErrorKind::UnsafeName, .text = file.path});
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return system_failure(error);
    return target;
}

enum class FoundAtTarget : std::uint8_t { Nothing, Complete, OtherFile };

// Where an earlier run saved the file listed at `target` under a numbered
// name, while that file or its unfinished download is still there; else
// the target itself.
fs::path recorded_place(const HandOff& hand, const fs::path& target) {
    const auto placed = hand.state->with([&](const RemoteTorrentState& s) -> std::optional<fs::path> {
        for (const PlacedFile& file : s.placed) {
            if (file.listed == target) return file.saved;
        }
        return std::nullopt;
    });
    std::error_code error;
    if (placed && (fs::exists(*placed, error) || fs::exists(engine::state_path(*placed), error))) return *placed;
    return target;
}

// The engine's chosen name for a file saved beside another, kept in the
// record as soon as it is known, so that a run killed meanwhile finds it.
void note_place(RemoteTorrentState& s, const fs::path& listed) {
    if (listed.empty() || !s.download) return;
    const auto chosen = engine::Download::snapshot(*s.download).path;
    if (!chosen || *chosen == listed) return;
    for (PlacedFile& file : s.placed) {
        if (file.listed != listed) continue;
        file.saved = *chosen;
        return;
    }
    s.placed.push_back(PlacedFile{listed, *chosen});
}

// A file at the target without a sidecar is the torrent's only when its
// length is the listed one (an empty file for a listed size of 0); any
// other file there is the user's and stays.
FoundAtTarget found_at(const fs::path& target, std::uint64_t listed) {
    std::error_code error;
    if (target.empty() || !fs::is_regular_file(target, error)) return FoundAtTarget::Nothing;
    if (fs::exists(engine::state_path(target), error)) return FoundAtTarget::Nothing;
    const std::uintmax_t length = fs::file_size(target, error);
    if (!error && length == listed) return FoundAtTarget::Complete;
    return FoundAtTarget::OtherFile;
}

void count_file(HandOff& hand, const TorrentReady& ready, const fs::path& path,
                std::uint64_t bytes) {
    hand.state->with([&](RemoteTorrentState& s) {
        s.done_bytes += bytes;
        s.written.push_back(path);
        if (ready.files.size() == 1) s.path = path;
    });
}

engine::DownloadHandle start_file(const asio::any_io_executor& runtime, const engine::Url& address,
                                  const fs::path& target, const fs::path& folder,
                                  FoundAtTarget found, const engine::DownloadOptions& options) {
    if (!target.empty() && found == FoundAtTarget::Nothing) {
        const fs::path sidecar = engine::state_path(target);
        std::error_code error;
        if (fs::exists(sidecar, error)) {
            auto resumed = engine::Download::resume(runtime, sidecar, {}, options);
            if (resumed) return *std::move(resumed);
        }
    }
    engine::DownloadRequest request = file_download_request(address, target, folder);
    if (found == FoundAtTarget::OtherFile)
        request.destination.where = engine::Destination::NamedFile{target};
    return engine::Download::start(runtime, std::move(request), options);
}

// Until the download has ended; a fired signal cancels it on every pass.
// A file saved beside another (`listed` taken) has its name noted.
asio::awaitable<void> watch(HandOff& hand, const fs::path& listed) {
    for (;;) {
        if (!hand.stopped()) {
            co_await engine::cancellable_sleep(watch_pace, hand.cancel);
        } else {
            co_await engine::cancellable_sleep(stopping_pace, CancellationToken());
        }
        const bool stopping = hand.stopped();
        const bool running = hand.state->with([&](RemoteTorrentState& s) {
            if (stopping) engine::Download::cancel(*s.download);
            note_place(s, listed);
            return !engine::has_ended(engine::Download::snapshot(*s.download).status);
        });
        if (!running) co_return;
    }
}

asio::awaitable<Outcome<void>> download_file(
    HandOff& hand, const TorrentReady& ready, const RemoteFile& file, const fs::path& folder,
    const std::shared_ptr<engine::LinkResolver>& unlocker) {
    auto address = direct_url(file.link, unreadable_link_text);
    if (!address) co_return std::unexpected(std::move(address.error()));
    auto target = file_target(hand, ready, file, folder);
    if (!target) co_return std::unexpected(std::move(target.error()));
    const fs::path place = target->empty() ? *target : recorded_place(hand, *target);
    // The record names the file as ours: without its download's state it
    // is finished, whatever the service listed as its size.
    std::error_code error;
    const FoundAtTarget found = place == *target                            ? found_at(place, file.size)
                                : fs::exists(engine::state_path(place), error) ? FoundAtTarget::Nothing
                                                                             : FoundAtTarget::Complete;
    if (found == FoundAtTarget::Complete) {
        const std::uintmax_t length = place == *target ? file.size : fs::file_size(place, error);
        count_file(hand, ready, place, error ? file.size : length);
        co_return Outcome<void>();
    }

    engine::DownloadOptions options = hand.request.options;
    options.link_resolver = unlocker;
    const auto runtime = co_await asio::this_coro::executor;
    engine::DownloadHandle started = start_file(runtime, *address, place, folder, found, options);
    hand.state->with([&](RemoteTorrentState& s) { s.download = started; });

    // Named before the wait: g++ 12 mishandles a temporary inside co_await.
    fs::path listed;
    if (found == FoundAtTarget::OtherFile || place != *target) listed = *target;
    auto watching = watch(hand, listed);
    co_await std::move(watching);
    engine::DownloadHandle handle = hand.state->with([](RemoteTorrentState& s) {
        engine::DownloadHandle ended = *std::move(s.download);
        s.download.reset();
        for (const auto& line : engine::Download::snapshot(ended).log)
            s.log.push_back(RemoteLogLine{line.at, line.text});
        return ended;
    });
    auto waiting = engine::Download::wait(handle);
    engine::TaskResult result = co_await std::move(waiting);
    if (hand.stopped()) co_return cancelled();
    if (result) {
        count_file(hand, ready, result->path, result->size);
        co_return Outcome<void>();
    }
    if (const auto* site = result.error().get<engine::DownloadError::Site>()) {
        if (const auto* service = std::get_if<engine::SiteError::Service>(&site->error.reason)) {
            co_return fail(service->fault);
        }
    }
    co_return fail(other_error(result.error().text()));
}

std::shared_ptr<engine::LinkResolver> unlocker_for(const std::shared_ptr<ServiceClient>& client) {
    if (!service_module(client->account().kind).unlocks_torrent_files()) return nullptr;
    return std::make_shared<AccountUnlocker>(client);
}

// Not raced against the signal: once every file is on disk the transfer
// leaves the list even when a stop comes now.
asio::awaitable<void> remove(HandOff& hand, const std::string& id) {
    auto removing = remove_torrent(hand.client, id);
    Outcome<void> removed = co_await std::move(removing);
    if (removed) {
        hand.state->log(i18n::format_named(i18n::tr("Removed from {service}'s list"), {{"service", hand.service}}));
    } else {
        hand.state->log(i18n::format_named(i18n::tr("Not removed from {service}'s list: {reason}"),
                                           {{"service", hand.service},
                                            {"reason", unsupported_host_error(removed.error()).display_text()}}));
    }
}

}  // namespace

std::string service_progress_line(std::string_view service, const InProgress& step) {
    if (!step.fraction) {
        return i18n::format_named(i18n::tr("{service} is downloading the torrent: {status}"),
                                  {{"service", service}, {"status", step.status}});
    }
    const double fraction = std::clamp(static_cast<double>(*step.fraction), 0.0, 1.0);
    // A float's 0.7 lies just below 0.7; the small allowance keeps it at 70.
    const int percent = 10 * static_cast<int>(std::floor(10.0 * fraction + 1e-6));
    return i18n::format_named(i18n::tr("{service} is downloading the torrent: {status}, {percent}"),
                              {{"service", service},
                               {"status", step.status},
                               {"percent", i18n::format_percent(percent / 100.0, 0)}});
}

asio::awaitable<Outcome<void>> hand_torrent_to_service(HandOffRequest request,
                                                       std::shared_ptr<SharedRemoteState> state,
                                                       CancellationToken cancel,
                                                       std::shared_ptr<ServiceClient> client) {
    const std::string service(model::service_display_name(client->account().kind));
    HandOff hand{request, std::move(state), std::move(cancel), std::move(client), service};

    auto id_call = transfer_of(hand);
    auto id = co_await std::move(id_call);
    if (!id) co_return std::unexpected(std::move(id.error()));
    auto ready_call = follow(hand, *id);
    auto ready = co_await std::move(ready_call);
    if (!ready) co_return std::unexpected(std::move(ready.error()));
    auto folder = prepare(hand, *ready);
    if (!folder) co_return std::unexpected(std::move(folder.error()));
    const auto unlocker = unlocker_for(hand.client);
    const RemoteFile* linkless = nullptr;
    for (const RemoteFile& file : ready->files) {
        if (file.link.empty()) {
            if (!linkless) linkless = &file;
            continue;
        }
        auto done_call = download_file(hand, *ready, file, *folder, unlocker);
        auto done = co_await std::move(done_call);
        if (!done) co_return done;
    }
    // The service's copy is the only one of a file it gives no link for:
    // the transfer stays in its list, and the row names the file.
    if (linkless) {
        co_return fail(other_error(i18n::format_named(
            i18n::tr("{service} lists {file} without a link, so the torrent is not whole; its transfer stays in "
                     "{service}'s list"),
            {{"service", hand.service}, {"file", linkless->path.empty() ? ready->name : linkless->path}})));
    }
    co_await remove(hand, *id);
    hand.state->with([&](RemoteTorrentState& s) {
        if (ready->files.size() != 1 || !s.path) s.path = *folder;
    });
    co_return Outcome<void>();
}

asio::awaitable<void> remote_torrent_task(HandOffRequest request,
                                          std::shared_ptr<SharedRemoteState> state,
                                          CancellationToken cancel,
                                          std::shared_ptr<ServiceClient> client) {
    Outcome<void> result;
    try {
        if (!client) {
            result = fail(ErrorKind::SignIn);
        } else {
            auto handing = hand_torrent_to_service(std::move(request), state, cancel, client);
            result = co_await std::move(handing);
        }
    } catch (const std::exception& thrown) {
        result = fail(other_error(thrown.what()));
    }
    state->with([&](RemoteTorrentState& s) {
        s.download.reset();
        if (result) {
            s.outcome = engine::DownloadStatus::Complete;
        } else if (cancel.is_cancelled()) {
            s.outcome = engine::DownloadStatus::Stopped;
        } else {
            DebridError error = unsupported_host_error(result.error());
            s.message = error.display_text();
            s.error = std::move(error);
            s.outcome = engine::DownloadStatus::Failed;
        }
    });
}

}  // namespace harvel::debrid
