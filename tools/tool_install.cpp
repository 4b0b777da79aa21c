/*
 * Passes an install on to the installer of the chosen tool and returns its result unchanged. The
 * arguments are taken by value, so the coroutine owns them until it moves them on.
 */
#include "tools/tool_install.h"

#include "tools/ffmpeg_install.h"
#include "tools/gallery_dl_install.h"
#include "tools/ytdlp_install.h"

namespace harvel::tools {

asio::awaitable<std::expected<Installed, InstallError>> install_tool(Tool tool, std::filesystem::path tools,
                                                                    engine::DownloadOptions options,
                                                                    std::optional<TransferProgress> progress) {
    switch (tool) {
        case Tool::Ffmpeg:
            co_return co_await install_ffmpeg(std::move(tools), std::move(options), std::move(progress));
        case Tool::GalleryDl:
            co_return co_await install_gallery_dl(std::move(tools), std::move(options), std::move(progress));
        // Leaves the switch for the return below, which also serves a value outside the enum.
        case Tool::YtDlp: break;
    }
    co_return co_await install_ytdlp_task(std::move(tools), std::move(options), std::move(progress));
}

}  // namespace harvel::tools
