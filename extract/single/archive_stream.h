#pragma once
// libarchive's reader as the extraction uses it: one handle per archive,
// an entry's data as `EntryData`, and libarchive's failures told apart as
// the disk's (an `Io` error) or the archive's own (`Damaged`).

#include <expected>
#include <memory>
#include <string>

#include "extract/lib/records.h"
#include "extract/single/archive_calls.h"
#include "extract/safe/entry_data.h"

namespace harvel::extract {

struct ArchiveFree {
    void operator()(archive* reader) const { libarchive()->archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveFree>;

// A new reader; the system's ELIBACC when libarchive cannot be loaded.
std::expected<ArchiveReader, ExtractError> new_archive_reader();

// The archive file itself is read 8 KiB at a time.
inline constexpr std::size_t archive_read_block = 8192;

// Whether libarchive's error number is the system's, not its own code for
// a damaged archive.
bool is_system_error(int code);

// libarchive's last error text, or `otherwise` when it has none.
std::string archive_error_text(archive* reader, std::string_view otherwise = "the archive is damaged");

// A file that cannot be found or opened is the disk's fault; anything else
// libarchive reports while reading headers is damage.
ExtractError archive_error_outcome(archive* reader);

// The current entry's data.
class ArchiveEntryData : public EntryData {
public:
    explicit ArchiveEntryData(archive* reader) : reader_(reader) {}
    std::expected<std::size_t, ReadFailure> read(std::span<char> buffer) override;

private:
    archive* reader_;
};

}  // namespace harvel::extract
