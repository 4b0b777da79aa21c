/*
 * Runs one update as a coroutine, from the signed list to the applied file. UpdateJob::start
 * spawns stoppable_update, which runs run_update against the stop token; that fetches the proven
 * file, then applies it on the blocking pool. The window and the task share the records in
 * UpdateShared, and the outcome reaches the window through its slot. Destroying the job is what
 * stops the task.
 */
#include "app/update/update_job.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/strand.hpp>

#include <algorithm>
#include <exception>
#include <system_error>

#include "app/tasks/update_check.h"
#include "app/update/apply_update.h"
#include "app/update/update_assets.h"
#include "engine/async/blocking_pool.h"
#include "engine/async/cancellable_waits.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "tools/checksum_list.h"
#include "tools/fetch.h"
#include "tools/program_file.h"
#include "tools/release_fetch.h"
#include "tools/signed_lists.h"
#include "i18n/private_folders.h"

namespace harvel::app::update {
namespace {

namespace fs = std::filesystem;
using tools::InstallError;

std::unexpected<InstallError> missing(InstallError::Missing::Part part, std::string name) {
    return std::unexpected(InstallError{InstallError::Missing{part, std::move(name), {}}});
}

// The first asset with exactly this name wins; none when the release doesn't list it.
std::optional<std::string> address_of(const std::vector<tools::Asset>& assets, std::string_view name) {
    const auto found =
        std::ranges::find_if(assets, [name](const tools::Asset& asset) { return asset.name == name; });
    if (found == assets.end()) return std::nullopt;
    return found->browser_download_url;
}

// Every step up to the proven file in "updates", under the asset's name.
asio::awaitable<std::expected<fs::path, InstallError>> fetch_proven_file(const UpdateRequest& request,
                                                                         const UpdateShared& shared) {
    // The name becomes a path: one plain file name, or nothing is made.
    if (!is_plain_file_name(request.asset))
        co_return std::unexpected(InstallError{InstallError::BadRelease{"the file name " + request.asset + " is not a plain name"}});
    const auto list_address = address_of(request.assets, checksum_list_asset);
    if (!list_address)
        co_return missing(InstallError::Missing::Part::file, std::string(checksum_list_asset));
    const auto signature_address = address_of(request.assets, signature_asset);
    if (!signature_address)
        co_return missing(InstallError::Missing::Part::file, std::string(signature_asset));

    // Without a key no signature could be checked, so the job ends here before anything is
    // fetched.
    if (auto no_key = tools::missing_key(tools::ListKey::Release)) co_return std::unexpected(std::move(*no_key));
    auto making = tools::tool_client(request.options, *list_address);
    auto client = co_await std::move(making);
    if (!client) co_return std::unexpected(client.error());
    tools::ListCheck check{tools::ListKey::Release, tools::verify_update_signature};
    auto fetching = tools::fetch_signed_list(request.options, std::move(*client), *list_address, *signature_address,
                                             std::move(check));
    const auto list = co_await std::move(fetching);
    if (!list) co_return std::unexpected(list.error());
    // The checksum comes out of the list whose signature was checked, and is needed before the
    // download starts; a file the list doesn't name is never fetched.
    const auto expected = tools::checksum_for(*list, request.asset);
    if (!expected) co_return missing(InstallError::Missing::Part::checksum, request.asset);
    const auto file_address = address_of(request.assets, request.asset);
    if (!file_address) co_return missing(InstallError::Missing::Part::file, request.asset);

    // Made only now, so a release that fails the checks above leaves no folder behind.
    if (auto made = i18n::create_private_folders(*request.updates); !made)
        co_return std::unexpected(InstallError{InstallError::Io{engine::IoError::from_code(made.error().code)}});
    const fs::path final_path = *request.updates / request.asset;
    fs::path transfer = final_path;
    // "x.deb" is transferred as "x.deb.download" and renamed after the download has succeeded, so
    // a broken transfer never stands under the final name. The rename replaces a file left there
    // by an earlier update.
    transfer += ".download";
    auto downloading =
        tools::download_release_file(*file_address, transfer, *expected, request.options, shared.progress);
    if (auto got = co_await std::move(downloading); !got) co_return std::unexpected(got.error());
    std::error_code error;
    fs::rename(transfer, final_path, error);
    if (error) co_return std::unexpected(InstallError{InstallError::Io{engine::IoError::from_code(error)}});
    tools::mark_downloaded_file(final_path, *file_address);
    co_return final_path;
}

// Takes its arguments by value: they live in this coroutine's frame, and fetch_proven_file holds
// references to them across its waits.
asio::awaitable<UpdateOutcome> run_update(UpdateRequest request, UpdateShared shared, WakeFunction wake) {
    logging::logger("harvel::help")->info("updating with {}", request.asset);
    // Must come before the fetch, which dereferences `updates` without a check.
    if (!request.updates) co_return UpdateFailed{i18n::tr("no data folder")};
    auto fetching = fetch_proven_file(request, shared);
    const auto proven = co_await std::move(fetching);
    if (!proven) co_return UpdateFailed{proven.error().text()};

    // Set before the wake, so the frame it causes already sees the installing state.
    shared.installing->store(true);
    wake();
    ApplyRequest apply{.file = *proven,
                       .cancel = shared.cancel,
                       .kind = request.kind,
                       .program = request.program,
                       .updates = request.updates};
    // The closure owns a copy of the request. A stopped task may be gone while the pool thread is
    // still applying, and that thread must not read the task's frame.
    auto applying = [apply] { return apply_update(apply); };
    // Two layers: the outer error is an exception thrown on the way, the inner one is the text
    // apply_update returned. Both become UpdateFailed below.
    std::expected<ApplyOutcome, std::exception_ptr> applied = std::unexpected(std::exception_ptr());
    try {
        auto running = engine::run_blocking(std::move(applying));
        applied = co_await std::move(running);
    } catch (...) {
        applied = std::unexpected(std::current_exception());
    }
    if (!applied) co_return UpdateFailed{failure_text(applied.error())};
    if (!*applied) co_return UpdateFailed{applied->error()};
    // The inner bool becomes `in_package_installer`: true when the package was opened there, false
    // when the new program was started.
    co_return UpdateDone{**applied};
}

// The failure is logged first, since `failed` points into the outcome that the next step moves
// away.
void deliver(UpdateOutcome outcome, const UpdateShared& shared, const WakeFunction& wake) {
    if (const auto* failed = std::get_if<UpdateFailed>(&outcome))
        logging::logger("harvel::help")->warn("the update failed: {}", failed->text);
    shared.outcome->fill_and_wake(std::move(outcome), wake);
}

// Runs the job until it ends or `stop` is cancelled; a stopped job leaves
// its outcome unset (nobody takes it).
asio::awaitable<void> stoppable_update(UpdateRequest request, UpdateShared shared, WakeFunction wake,
                                       std::shared_ptr<const engine::CancellationToken> stop) {
    // Calling the coroutine only creates it; it begins to run when or_cancel's result is awaited.
    // `shared` and `wake` are copied, because both are needed again for the delivery.
    auto job = run_update(std::move(request), shared, wake);
    try {
        // or_cancel works with the token by reference; this coroutine's own shared pointer keeps
        // it alive after the job has been destroyed.
        auto waiting = engine::or_cancel(std::move(job), *stop);
        auto outcome = co_await std::move(waiting);
        // Empty when the stop came first, and then nothing is delivered.
        if (outcome) deliver(std::move(*outcome), shared, wake);
    } catch (const std::exception& stopped) {
        logging::logger("harvel::help")->info("the update stopped: {}", stopped.what());
    }
}

}  // namespace

// The task and the returned job each hold a copy of `shared` with the same slot and flags behind
// it, and the same stop token, so neither depends on the other's lifetime.
UpdateJob UpdateJob::start(const asio::any_io_executor& runtime, WakeFunction wake, UpdateRequest request) {
    UpdateShared shared;
    auto stop = std::make_shared<const engine::CancellationToken>();
    // A strand: the stop reaches the task's waits on the task's own thread.
    asio::co_spawn(asio::make_strand(runtime), stoppable_update(std::move(request), shared, wake, stop),
                   asio::detached);
    wake();
    return UpdateJob(std::move(shared), std::move(stop));
}

// A moved-from job has no token and must stop nothing, as the update now belongs to another
// object. Both signals are needed: the token ends the coroutine's waits, while the flag is what
// apply_update reads on its pool thread, where the token isn't seen.
UpdateJob::~UpdateJob() {
    if (!stop_) return;
    shared_.cancel->store(true);
    stop_->cancel();
}

// Only names the folder; fetch_proven_file creates it when a file is about to be downloaded.
std::optional<fs::path> updates_folder() {
    auto folder = ipc::data_dir();
    if (!folder) return std::nullopt;
    return *folder / "updates";
}

}  // namespace harvel::app::update
