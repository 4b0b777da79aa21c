#pragma once
// The first free name for a download's file in its folder: the name
// itself, else the stem numbered " (1)", " (2)" … before the extension.
// Letter case is ignored even on Linux, since a folder copied to a FAT
// stick or a Windows share must not hold names that differ only in case.
// The folder is listed once per search; nothing here renames a file.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records/item.h"

namespace harvel::app::naming {

// The folder's entry names, files and folders alike, read as UTF-8 (invalid
// bytes as U+FFFD) and fully lower-cased; empty when it cannot be listed.
std::vector<std::string> folder_listing(const std::filesystem::path& folder);

// One numbered candidate as a test sees it.
struct Candidate {
    const std::filesystem::path& folder;
    std::string_view stem;
    std::string_view extension;  // with its dot, or empty
    const std::vector<std::string>& listing;
};

// True when the candidate is taken.
using TakenTest = std::function<bool(const Candidate&)>;

// Taken by an entry on disk (the stem itself or the stem and a dot, so part
// files and sidecars count), by a destination a running download claimed,
// or by a download of the list in the same folder with the same stem.
TakenTest taken_by_list(std::span<const model::Item> items);
// As `taken_by_list`, for a download that restarts: its own rows are
// skipped, and another row counts only when it can resume.
TakenTest taken_by_resumable(std::span<const model::Item> items, const model::Item& named);

// The folder joined with the first candidate the test leaves free.
std::filesystem::path free_name(const std::filesystem::path& folder, std::string_view file_name,
                                const TakenTest& taken);
// As `free_name`, starting from the name shortened to fit the folder.
std::filesystem::path free_name_shortened(const std::filesystem::path& folder, std::string_view file_name,
                                          const TakenTest& taken);

}  // namespace harvel::app::naming
