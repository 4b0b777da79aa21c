#pragma once
// One file or folder request as a window files it, and the slot its
// answer comes back in. The request is what its dialog job owns; the slot
// is shared by the window's memory (under the request's id) and the job.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/file_dialogs/file_dialog.h"

namespace harvel::ui::pickers {

using PickKind = platform::DialogKind;

// Which test of the disk decides whether the starting folder is passed; the
// job asks it, since the window thread never waits for the disk.
enum class FolderGate {
    none,           // passed as it is
    folder_exists,  // passed only when it names an existing folder
    file_exists,    // passed only when `gate_file` exists (pywal's colour file)
};

// The save-as rules of the new download's file information: the chosen
// name made safe and given the default's extension, and whether the user
// already agreed to replace an existing file.
struct SaveAsRule {
    std::string default_name;
    std::shared_ptr<std::atomic<bool>> confirmed;
};

struct PickRequest {
    platform::DialogRequest dialog;
    FolderGate gate = FolderGate::none;
    std::filesystem::path gate_file;
    std::optional<SaveAsRule> save_as;
    // Moving several downloads answers QRV_TEST_MOVE_TO at once when it is set.
    bool test_move_to = false;
};

struct PickCancelled {
    bool operator==(const PickCancelled&) const = default;
};
struct PickPending {
    bool operator==(const PickPending&) const = default;
};
using PickState = std::variant<PickPending, PickCancelled, std::filesystem::path>;

// Locked around one state; the job stores once, the window thread takes.
struct PickSlot {
    std::mutex mutex;
    PickState state = PickPending{};
};

}  // namespace harvel::ui::pickers
