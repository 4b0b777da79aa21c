#pragma once
// The program's own update while it runs: the release's file fetched into
// the data folder's "updates", proved against the release's signed
// checksum list, then applied on the blocking pool. The window reads the
// progress and the `installing` flag, takes the outcome from its slot, and
// drops the job to stop it: that sets `cancel` and ends the task, which
// cuts a running download; an apply already started runs to its end.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "tools/release_download.h"
#include "tools/releases.h"

namespace harvel::app::update {

struct UpdateDone {
    bool in_package_installer = false;  // opened there; nothing restarts
    bool operator==(const UpdateDone&) const = default;
};
struct UpdateFailed {
    std::string text;  // shown after "The update couldn't be installed: "
    bool operator==(const UpdateFailed&) const = default;
};
using UpdateOutcome = std::variant<UpdateDone, UpdateFailed>;

// What one update works on.
struct UpdateRequest {
    std::uint8_t kind = 9;
    std::vector<tools::Asset> assets;
    std::string asset;  // the picked file's name
    engine::DownloadOptions options;
    std::optional<std::filesystem::path> updates;  // none without a data folder
    std::optional<std::filesystem::path> program;  // none: the running one
};

// The records the task and the window share.
struct UpdateShared {
    tools::TransferProgress progress;
    std::shared_ptr<ResultSlot<UpdateOutcome>> outcome = ResultSlot<UpdateOutcome>::make_empty();
    std::shared_ptr<std::atomic<bool>> installing = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

class UpdateJob {
public:
    static UpdateJob start(const asio::any_io_executor& runtime, WakeFunction wake, UpdateRequest request);
    UpdateJob(UpdateJob&&) noexcept = default;
    UpdateJob& operator=(UpdateJob&&) noexcept = default;
    UpdateJob(const UpdateJob&) = delete;
    UpdateJob& operator=(const UpdateJob&) = delete;
    ~UpdateJob();

    std::optional<UpdateOutcome> take_outcome() { return shared_.outcome->take(); }
    const tools::TransferProgress& progress() const { return shared_.progress; }
    bool installing() const { return shared_.installing->load(); }

private:
    UpdateJob(UpdateShared shared, std::shared_ptr<const engine::CancellationToken> stop)
        : shared_(std::move(shared)), stop_(std::move(stop)) {}

    UpdateShared shared_;
    std::shared_ptr<const engine::CancellationToken> stop_;  // none once moved from
};

// The data folder's "updates", none without a data folder.
std::optional<std::filesystem::path> updates_folder();

}  // namespace harvel::app::update
