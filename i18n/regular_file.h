#pragma once
// Files a user or a caller names (themes, lists to import, files to check,
// proxy scripts, sounds), opened only when they are regular files: a FIFO
// would block the opener, a device such as /dev/zero never ends, and a
// folder reads nothing. The open never blocks (O_NONBLOCK) and the type is
// taken from the opened descriptor, so a name swapped between a check and
// the open can't bring a FIFO back in. Reads stop one byte past the bound,
// so a file that grows while it is read is refused all the same.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "i18n/owned_fd.h"

namespace harvel::i18n {

enum class FileRefusal : std::uint8_t { Io, NotRegular, TooLarge };

struct RegularFileError {
    FileRefusal refusal = FileRefusal::Io;
    int error = 0;            // errno for Io
    std::uint64_t size = 0;   // for TooLarge: the size reported, or the bytes read past the bound
    std::uint64_t limit = 0;  // for TooLarge

    // The translated reason, without the file's name.
    std::string text() const;

    bool operator==(const RegularFileError&) const = default;
};

struct RegularFile {
    OwnedFd fd;
    std::uint64_t size;  // as fstat reported it at the open
};

// Opened for reading, close-on-exec, never a controlling terminal; refused
// when not a regular file or when its size is past `limit`.
std::expected<RegularFile, RegularFileError> open_regular(const std::filesystem::path& path, std::uint64_t limit);

// At most `limit` bytes of an opened descriptor; TooLarge when there were more.
std::expected<std::string, RegularFileError> read_within(int fd, std::uint64_t limit, std::uint64_t size_hint);

// An opened descriptor handed to `take` a chunk of at most `chunk` bytes at
// a time, so that a large file is never held whole; TooLarge as soon as
// more than `limit` bytes came.
std::expected<void, RegularFileError> read_chunks(int fd, std::uint64_t limit, std::size_t chunk,
                                                  const std::function<void(std::string_view)>& take);

// The whole file when it is regular and at most `limit` bytes long.
std::expected<std::string, RegularFileError> read_regular(const std::filesystem::path& path, std::uint64_t limit);

}  // namespace harvel::i18n
