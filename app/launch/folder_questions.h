#pragma once
// The folder questions the dialogs ask on "asked" threads: is the target
// folder ready for a download, does the save-as field's folder exist, and
// create this folder
// with its missing parents. A path asks the same question as the path
// with a trailing separator, or with doubled ones.

#include <filesystem>
#include <optional>
#include <string>

#include "app/launch/answer_slot.h"

namespace harvel::app::launch {

struct FolderQuestion {
    std::filesystem::path path;

    bool operator==(const FolderQuestion& other) const;
};

using FolderSlot = SharedAnswerSlot<FolderQuestion, bool>;
FolderSlot new_folder_slot();

// The target folder before a download starts: there and writable (an empty
// path counts as ready; one of the program's own folders is made when
// missing: own_folders.h), missing, or there and refusing a new file, which
// is tried for real: access rights say nothing of a read-only mount, and
// nothing at all for root.
enum class TargetFolder : std::uint8_t { ready, missing, not_writable };
using TargetFolderSlot = SharedAnswerSlot<FolderQuestion, TargetFolder>;
TargetFolderSlot new_target_folder_slot();
TargetFolder target_folder_work(const FolderQuestion& question);
bool save_as_folder_work(const FolderQuestion& question);

// Nothing on success, else why in words, naming the place it stopped at:
// "/media/stick is on a disk that is read-only".
using CreateFolderSlot = SharedAnswerSlot<FolderQuestion, std::optional<std::string>>;
std::optional<std::string> create_folder_work(const FolderQuestion& question);

}  // namespace harvel::app::launch
