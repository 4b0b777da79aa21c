#pragma once
// Whatever happens to a download made for the program's own use, nothing
// of it stays on disk: when the coroutine that holds this ends or is
// dropped, a download still running is cancelled and the file, its
// sidecar and its part file are removed. Only a crash leaves them, for
// the next start to resume.

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/download_start.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::app {

class TemporaryDownload {
public:
    explicit TemporaryDownload(std::filesystem::path file) : file_(std::move(file)) {}
    TemporaryDownload(const TemporaryDownload&) = delete;
    TemporaryDownload& operator=(const TemporaryDownload&) = delete;
    ~TemporaryDownload() {
        if (handle_ && !engine::has_ended(engine::Download::snapshot(*handle_).status))
            engine::Download::cancel(*handle_);
        std::error_code ignored;
        for (const std::filesystem::path& path : {file_, engine::state_path(file_), engine::part_path(file_)})
            std::filesystem::remove(path, ignored);
    }
    void watch(engine::DownloadHandle handle) { handle_ = std::move(handle); }

private:
    std::filesystem::path file_;
    std::optional<engine::DownloadHandle> handle_;
};

}  // namespace harvel::app
