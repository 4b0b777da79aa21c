#pragma once
// The GNU build ID of an ELF file, read through libelf from its notes: what
// the dump's module records carry so that a reader finds the same file (or
// its separate debug file) again.

#include <cstddef>
#include <filesystem>
#include <vector>

namespace harvel::crash::minidump {

// Empty when the file cannot be opened, is no ELF file or has no build ID.
std::vector<std::byte> read_build_id(const std::filesystem::path& file);

// Whether the file starts with the ELF magic.
bool is_elf_file(const std::filesystem::path& file);

}  // namespace harvel::crash::minidump
