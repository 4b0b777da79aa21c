/*
 * Builds the opening state of one checksum window from plain values and starts no check itself.
 */
#include "app/helpers/checksum_window_state.h"

namespace harvel::app {

ChecksumWindowState checksum_window_state(std::uint64_t download_id,
                                          const std::optional<engine::Hash>& checksum,
                                          std::optional<std::filesystem::path> file) {
    // A checksum without digest bytes has no text form to show.
    const bool shown = checksum && !checksum->value.empty();
    // A new flag is allocated for each call, so separately built states never share one; copies of
    // the same state do.
    return ChecksumWindowState{
        .download_id = download_id,
        .text = shown ? checksum->to_text() : std::string(),
        .file = std::move(file),
        .notice_wanted = std::make_shared<std::atomic<bool>>(false),
        .check = nullptr,
        .focused = false,
    };
}

}  // namespace harvel::app
