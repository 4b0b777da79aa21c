#pragma once
// The links of a list file (plain text, a saved page, a CSV, an EF2
// export) of up to 64 MiB. The limit counts the bytes read, not only the
// size the file system reports, so a file that grows while it is read is
// refused all the same.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "model/transfer/found_link.h"

namespace harvel::model::transfer {

inline constexpr std::uint64_t list_file_limit = 64u << 20;

struct TooLarge {
    std::uint64_t size;  // as reported, or the bytes read past the limit

    bool operator==(const TooLarge&) const = default;
};

struct Io {
    std::string error;  // the system's text

    bool operator==(const Io&) const = default;
};

using LinksFileError = std::variant<TooLarge, Io>;
using LinksFileResult = std::expected<std::vector<FoundLink>, LinksFileError>;

// Invalid UTF-8 reads as U+FFFD; a file without links gives an empty list.
LinksFileResult links_in_file(const std::filesystem::path& path);

}  // namespace harvel::model::transfer
