#pragma once
// What an update of the program leaves behind, removed by the start that
// takes the instance lock: the data folder's "updates" folder (downloaded
// installers). Errors are dropped: a leftover costs only disk space.
//
// The program folder's "app.old" of a self-replacing update is left alone:
// this build never makes one (packages update it), and a file of that name
// in a shared program folder may be another program's.

#include <filesystem>

namespace harvel::app {

void cleanup_after_update(const std::filesystem::path& data_folder);

}  // namespace harvel::app
