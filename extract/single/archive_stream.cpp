/*
 * Makes libarchive reader handles and turns libarchive's results into the extraction's own errors.
 * `new_archive_reader` is where a library that did not load is noticed; the other functions call
 * through the table unchecked, because the handle they take can only come from a loaded library.
 * Error number and text are read from the handle's last failure, so they have to be fetched before
 * the next call on that handle.
 */
#include "extract/single/archive_stream.h"

#include <cerrno>

namespace harvel::extract {
namespace {

// libarchive's own error numbers for a damaged archive and for misuse, as
// its private header defines them; its "other" error is -1.
constexpr int archive_errno_file_format = EILSEQ;
constexpr int archive_errno_programmer = EINVAL;

}  // namespace

std::expected<ArchiveReader, ExtractError> new_archive_reader() {
    const ArchiveCalls* calls = libarchive();
    if (calls == nullptr) return std::unexpected(ExtractError::io(ELIBACC));
    return ArchiveReader(calls->archive_read_new());
}

bool is_system_error(int code) {
    // Zero and negative codes, such as libarchive's -1, are not the system's: EIO passes, EILSEQ
    // and EINVAL do not.
    return code > 0 && code != archive_errno_file_format && code != archive_errno_programmer;
}

std::string archive_error_text(archive* reader, std::string_view otherwise) {
    const char* text = libarchive()->archive_error_string(reader);
    return text != nullptr && *text != '\0' ? std::string(text) : std::string(otherwise);
}

ExtractError archive_error_outcome(archive* reader) {
    const int code = libarchive()->archive_errno(reader);
    if (code == ENOENT || code == EACCES) return ExtractError::io(code);
    return ExtractError::damaged(archive_error_text(reader));
}

std::expected<std::size_t, ReadFailure> ArchiveEntryData::read(std::span<char> buffer) {
    const la_ssize_t got = libarchive()->archive_read_data(reader_, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    // A retry is passed up as `Interrupted`, so the caller decides whether to read again.
    if (got == ARCHIVE_RETRY) return std::unexpected(ReadFailure{ReadFailure::Kind::Interrupted, {}, {}});
    const int code = libarchive()->archive_errno(reader_);
    if (is_system_error(code))
        return std::unexpected(ReadFailure{ReadFailure::Kind::Io, {code, std::generic_category()}, {}});
    return std::unexpected(ReadFailure{ReadFailure::Kind::InvalidData, {}, archive_error_text(reader_)});
}

}  // namespace harvel::extract
