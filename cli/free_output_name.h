#pragma once
// A file name the command line chooses itself (a video's title and its
// extension) made free in its folder: "video.mp4", else "video (1).mp4",
// "video (2).mp4", ... Nothing is created or claimed: the caller downloads
// to the path it gets.

#include <filesystem>
#include <functional>
#include <string_view>

namespace harvel::cli {

// A candidate stem the caller also counts as taken, or, as `own_work`,
// one whose entries in the folder are the caller's own.
using StemTaken = std::function<bool(std::string_view stem)>;

// The name shortened to fit the folder (left as it is when the folder
// leaves too little room), then searched as below.
std::filesystem::path free_path_in_folder(const std::filesystem::path& folder, std::string_view name,
                                          const StemTaken& own_work = {});

// A stem is taken when an entry of the folder, compared in lower case, is
// the stem or begins with the stem and a dot (another extension, a part
// file, a subtitle beside it), unless `own_work` says those entries are
// the caller's own, or when a download of this process holds the folder
// joined with the stem and the extension. The folder is read once; one
// that cannot be read counts as empty.
std::filesystem::path search_free_name(const std::filesystem::path& folder, std::string_view name,
                                       const StemTaken& also_taken = {}, const StemTaken& own_work = {});

}  // namespace harvel::cli
