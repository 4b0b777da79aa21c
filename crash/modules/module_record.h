#pragma once
// What a report keeps of each module of a dump: its file name, version,
// debug file and Breakpad-form debug identifier, base and size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crash/analyze/minidump_file.h"

namespace harvel::crash {

struct ModuleRecord {
    std::string name;
    std::optional<std::string> version;
    std::optional<std::string> debug_file;
    std::optional<std::string> debug_id;
    std::uint64_t base = 0;
    std::uint32_t size = 0;
    bool operator==(const ModuleRecord&) const = default;
};

// The text after the last '/' or '\', the whole text without either.
std::string module_file_name(std::string_view path);

ModuleRecord module_record(const DumpModuleEntry& module);

}  // namespace harvel::crash
