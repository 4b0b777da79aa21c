#pragma once
// libzip's calls, opened when the first zip archive is read
// (platform/lazy/shared_library.h): a start that reads none costs
// nothing.

#include <zip.h>

#include "platform/lazy/shared_library.h"

namespace harvel::extract {

#define LIBZIP_CALLS(CALL) \
    CALL(zip_discard) \
    CALL(zip_error_code_system) \
    CALL(zip_error_code_zip) \
    CALL(zip_error_fini) \
    CALL(zip_error_init) \
    CALL(zip_error_init_with_code) \
    CALL(zip_error_set) \
    CALL(zip_error_strerror) \
    CALL(zip_error_system_type) \
    CALL(zip_error_to_data) \
    CALL(zip_fclose) \
    CALL(zip_fdopen) \
    CALL(zip_file_get_error) \
    CALL(zip_file_get_external_attributes) \
    CALL(zip_file_strerror) \
    CALL(zip_fopen_index) \
    CALL(zip_fopen_index_encrypted) \
    CALL(zip_fread) \
    CALL(zip_get_error) \
    CALL(zip_get_name) \
    CALL(zip_get_num_entries) \
    CALL(zip_open_from_source) \
    CALL(zip_source_free) \
    CALL(zip_source_function_create) \
    CALL(zip_source_make_command_bitmap) \
    CALL(zip_source_seek_compute_offset) \
    CALL(zip_stat_init) \
    CALL(zip_strerror)

struct ZipCalls {
    LIBZIP_CALLS(HARVEL_CALL_SLOT)
};

// Null when libzip cannot be loaded (logged once); what reads a zip asks
// first, and calls through the table after.
const ZipCalls* libzip();

// An archive and an entry opened by libzip, closed through the table.
struct ZipClose {
    void operator()(zip_t* archive) const { libzip()->zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { libzip()->zip_fclose(file); }
};

// What an unpack says when libzip cannot be loaded.
inline constexpr const char* libzip_missing = "libzip could not be loaded";

}  // namespace harvel::extract
