#pragma once
// The parts of /proc/PID that go into a dump: the maps read into mappings
// (for the stacks and the modules), and whole files read as they are.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::crash::minidump {

struct Mapping {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t offset = 0;
    std::string permissions;
    std::string path;  // empty for an anonymous mapping
};

std::vector<Mapping> parse_maps(std::string_view text);

// The whole file, or empty when it cannot be read.
std::string read_proc_file(pid_t pid, std::string_view name);

}  // namespace harvel::crash::minidump
