/*
 * Measures how much a folder has grown by walking it repeatedly on a thread of its own. The thread
 * takes a first snapshot of file sizes, then at every step takes another, compares it with the
 * first and hands the total and the recent speed to the callback.
 */
#include "tools/gallery/folder_watch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <utility>

namespace harvel::tools {

namespace fs = std::filesystem;

std::map<fs::path, std::uint64_t> folder_file_sizes(const fs::path& folder) {
    std::map<fs::path, std::uint64_t> sizes;
    std::error_code error;
    // A file removed while the walk runs ends the walk early: the next look counts it.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // Errors of a single entry are kept apart from the walk's own error, so one unreadable
        // file is skipped without ending the loop.
        std::error_code entry_error;
        if (!it->is_regular_file(entry_error) || it->is_symlink(entry_error)) continue;
        const auto size = it->file_size(entry_error);
        if (!entry_error) sizes[it->path()] = size;
    }
    return sizes;
}

// Growth is summed file by file: from a=100 to a=150 with a new b=30 gives 80. A file that shrank
// or vanished adds nothing, which also keeps the unsigned subtraction from wrapping.
std::uint64_t bytes_written_since(const std::map<fs::path, std::uint64_t>& start,
                                  const std::map<fs::path, std::uint64_t>& now) {
    std::uint64_t written = 0;
    for (const auto& [path, size] : now) {
        const auto before = start.find(path);
        const std::uint64_t had = before == start.end() ? 0 : before->second;
        if (size > had) written += size - had;
    }
    return written;
}

// Destroying the jthread requests a stop and joins, so the destructor waits for a walk or a `seen`
// call in progress. `seen` must therefore not destroy its own watch.
FolderWatch::FolderWatch(fs::path folder, std::chrono::milliseconds step, Seen seen)
    : thread_([folder = std::move(folder), step, seen = std::move(seen)](std::stop_token stop) {
          const auto start = folder_file_sizes(folder);
          std::uint64_t last = 0;
          auto last_time = std::chrono::steady_clock::now();
          std::mutex mutex;
          std::condition_variable_any wake;
          for (;;) {
              {
                  std::unique_lock lock(mutex);
                  // The predicate is always false, so the wait lasts the full step unless a stop
                  // is requested, which wakes it early.
                  if (wake.wait_for(lock, stop, step, [] { return false; }) || stop.stop_requested()) return;
              }
              const std::uint64_t written = bytes_written_since(start, folder_file_sizes(folder));
              const auto now = std::chrono::steady_clock::now();
              const double seconds = std::chrono::duration<double>(now - last_time).count();
              // The total can fall when files are deleted; the speed is then 0 instead of a
              // wrapped unsigned difference.
              const double speed = written > last && seconds > 0 ? static_cast<double>(written - last) / seconds : 0;
              last = written;
              last_time = now;
              seen(written, speed);
          }
      }) {}

}  // namespace harvel::tools
