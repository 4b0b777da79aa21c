#pragma once
// The folder questions the dialogs ask on "asked" threads: does this
// folder exist (the target-folder check: an empty path counts as yes; the
// save-as field's check has no such exception), and create this folder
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

bool folder_exists_work(const FolderQuestion& question);
bool save_as_folder_work(const FolderQuestion& question);

// Nothing on success, else the system's error text and its number:
// "Read-only file system (os error 30)".
using CreateFolderSlot = SharedAnswerSlot<FolderQuestion, std::optional<std::string>>;
std::optional<std::string> create_folder_work(const FolderQuestion& question);

}  // namespace harvel::app::launch
