#pragma once
// The list file a save wrote, held open so that the next save copies the
// rows that did not change from it instead of keeping their texts. A file
// renamed over it or a removal leaves the held file as it was; a program
// that writes into the file itself is found out by each row's bytes, which
// must hash as they did when written.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/store/detail/whole_file.h"
#include "model/store/row_digest.h"

namespace harvel::model::store {

// Where a row's bytes stand in a written file, and their hash.
struct RowPlace {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    RowDigest bytes;
};

class KeptFile {
public:
    // The file at `path` opened for reading; none when it cannot be, or
    // when it no longer stands as `identity`, given.
    static std::shared_ptr<const KeptFile> open(const std::filesystem::path& path);
    static std::shared_ptr<const KeptFile> open(const std::filesystem::path& path,
                                                const detail::FileIdentity& identity);

    explicit KeptFile(int handle) : handle_(handle) {}
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // Appends the bytes at `place` to `out` when they still hash as they
    // did; otherwise appends nothing, returns false, and the file counts as
    // changed from then on. Any thread may call it.
    bool read(const RowPlace& place, std::string& out) const;

    // True once a read found other bytes than were written.
    bool changed() const { return changed_.load(std::memory_order_acquire); }

private:
    const int handle_;
    mutable std::atomic<bool> changed_{false};
};

// The error of a write that found a row's bytes changed in the file it
// copies from: nothing was written, and the next save writes every row.
std::error_code kept_file_changed();

// Whether a read on this thread found a kept file changed since the list
// write that runs on it began (`write_list` forgets it as it begins).
bool found_kept_file_changed();
void forget_kept_file_changed();

// True once after a list write failed only because a kept file was found
// changed: those waiting for that write wait for the next, which must
// come soon and writes every row.
bool take_write_again();

// The rows of the list file at `path` as read at start, at `places` of
// `file`: until a save of that file has been written, the rows it writes
// anew are copied from there when their bytes are the same.
void keep_rows_read(const std::filesystem::path& path, std::shared_ptr<const KeptFile> file,
                    std::vector<RowPlace> places);

}  // namespace harvel::model::store
