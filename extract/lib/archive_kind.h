#pragma once
// What kind of archive a file is, from its first 512 bytes (the name only
// tells a compressed tar from one compressed file), and the name of the
// folder its files go into.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace harvel::extract {

// The first six may be extracted in place; the entry relies on the order.
enum class ArchiveKind : std::uint8_t { Zip, SevenZip, Rar, Tar, TarGz, TarXz, Gz, Xz };

// No kind when the file is no archive; a file that cannot be read is an
// error, never "no archive".
std::expected<std::optional<ArchiveKind>, std::error_code> archive_kind(const std::filesystem::path& path);

// The set's name for a volume, else the name without its archive ending.
std::string archive_stem(const std::filesystem::path& path);

// The file's name as text, invalid UTF-8 replaced; empty when it has none.
std::string file_name_text(const std::filesystem::path& path);

}  // namespace harvel::extract
