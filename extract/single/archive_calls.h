#pragma once
// libarchive's calls, opened when the first tar, gzip, xz or RAR archive
// is read (platform/lazy/shared_library.h): a start that reads none
// costs nothing.

#include <archive.h>
#include <archive_entry.h>

#include "platform/lazy/shared_library.h"

namespace harvel::extract {

#define LIBARCHIVE_CALLS(CALL) \
    CALL(archive_entry_filetype) \
    CALL(archive_entry_hardlink) \
    CALL(archive_entry_is_encrypted) \
    CALL(archive_entry_pathname) \
    CALL(archive_entry_perm) \
    CALL(archive_entry_size) \
    CALL(archive_entry_size_is_set) \
    CALL(archive_entry_sparse_count) \
    CALL(archive_errno) \
    CALL(archive_error_string) \
    CALL(archive_read_data) \
    CALL(archive_read_free) \
    CALL(archive_read_has_encrypted_entries) \
    CALL(archive_read_new) \
    CALL(archive_read_next_header) \
    CALL(archive_read_open) \
    CALL(archive_read_open_filename) \
    CALL(archive_read_open_filenames) \
    CALL(archive_read_open_memory) \
    CALL(archive_read_support_filter_gzip) \
    CALL(archive_read_support_filter_xz) \
    CALL(archive_read_support_format_empty) \
    CALL(archive_read_support_format_gnutar) \
    CALL(archive_read_support_format_rar) \
    CALL(archive_read_support_format_rar5) \
    CALL(archive_read_support_format_raw) \
    CALL(archive_read_support_format_tar) \
    CALL(archive_read_support_format_zip) \
    CALL(archive_set_error)

struct ArchiveCalls {
    LIBARCHIVE_CALLS(HARVEL_CALL_SLOT)
};

// Null when libarchive cannot be loaded (logged once); what reads an
// archive asks first, and calls through the table after.
const ArchiveCalls* libarchive();

// What an unpack or an update says when libarchive cannot be loaded.
inline constexpr const char* libarchive_missing = "libarchive could not be loaded";

}  // namespace harvel::extract
