#pragma once
// What the "Verify checksum" window of one download opens with: the
// download's expected checksum as text for the edit box, the finished file
// when there is one to check, a fresh notice flag and no check yet.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/launch/checksum_check.h"
#include "engine/hash.h"

namespace harvel::app {

struct ChecksumWindowState {
    std::uint64_t download_id = 0;
    std::string text;  // the edit box's text
    // Present only for a complete download: then the window checks the file
    // itself, else the engine checks it when the download finishes.
    std::optional<std::filesystem::path> file;
    // Set when the window closes while its check runs (off to begin with).
    std::shared_ptr<std::atomic<bool>> notice_wanted;
    // The check started from the window; none until one is.
    std::shared_ptr<launch::ChecksumSlot> check;
    bool focused = false;  // the edit box had the keyboard focus once
};

ChecksumWindowState checksum_window_state(std::uint64_t download_id,
                                          const std::optional<engine::Hash>& checksum,
                                          std::optional<std::filesystem::path> file);

}  // namespace harvel::app
