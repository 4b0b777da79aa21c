#pragma once
// The bytes a gallery-dl run writes into its folder, read from the folder
// itself: a gallery-dl that cannot list its files first names each one only
// once it is whole, so without this a row would show nothing until then.
// Files already there at the start count only for what they grow by.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

namespace harvel::tools {

// The folder's files and their sizes now; links and what cannot be read
// are left out.
std::map<std::filesystem::path, std::uint64_t> folder_file_sizes(const std::filesystem::path& folder);

// What the files of `now` hold beyond their size in `start`.
std::uint64_t bytes_written_since(const std::map<std::filesystem::path, std::uint64_t>& start,
                                  const std::map<std::filesystem::path, std::uint64_t>& now);

class FolderWatch {
  public:
    // `seen` gets the bytes written so far and the speed over the last
    // look, on the watch's own thread, every `step`, until the watch is
    // dropped.
    using Seen = std::function<void(std::uint64_t written, double bytes_per_second)>;
    FolderWatch(std::filesystem::path folder, std::chrono::milliseconds step, Seen seen);
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

  private:
    std::jthread thread_;
};

}  // namespace harvel::tools
