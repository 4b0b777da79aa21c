/*
 * Reads through read_regular under the size cap and turns its refusals into IoError. Only a system
 * failure keeps its own error number; the other two share invalid_argument, so their text is what
 * tells them apart.
 */
#include "torrent/intake/torrent_file_read.h"

#include <system_error>

#include "i18n/regular_file.h"

namespace harvel::torrent {

std::expected<std::string, i18n::IoError> read_torrent_file(const std::filesystem::path& path) {
    auto bytes = i18n::read_regular(path, max_torrent_file_size);
    if (bytes) return std::move(*bytes);
    const i18n::RegularFileError& refused = bytes.error();
    switch (refused.refusal) {
        case i18n::FileRefusal::Io:
            return std::unexpected(i18n::IoError::from_errno(refused.error));
        case i18n::FileRefusal::TooLarge:
            return std::unexpected(i18n::IoError{std::make_error_code(std::errc::invalid_argument),
                                                 std::string(torrent_file_too_large)});
        case i18n::FileRefusal::NotRegular:
            // Leaves the switch for the return below.
            break;
    }
    return std::unexpected(i18n::IoError{std::make_error_code(std::errc::invalid_argument), refused.text()});
}

}  // namespace harvel::torrent
