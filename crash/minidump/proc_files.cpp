// Reading /proc/PID's maps and files for a dump.

#include "crash/minidump/proc_files.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace harvel::crash::minidump {
namespace {

// Parsing stops at the first character that is no hex digit; text without digits, or a number over
// 64 bits, gives 0.
std::uint64_t hex_field(std::string_view text) {
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

// Cuts the next field off the front of `rest`, skipping the run of blanks before it, so repeated
// calls walk along the line; at the line's end it returns an empty view.
std::string_view next_field(std::string_view& rest) {
    const auto begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(begin);
    const auto end = rest.find(' ');
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return field;
}

}  // namespace

std::vector<Mapping> parse_maps(std::string_view text) {
    std::vector<Mapping> mappings;
    while (!text.empty()) {
        const auto line_end = text.find('\n');
        std::string_view line = text.substr(0, line_end);
        text.remove_prefix(line_end == std::string_view::npos ? text.size() : line_end + 1);
        const std::string_view range = next_field(line);
        const auto dash = range.find('-');
        // Empty lines and lines without an address range are passed over.
        if (dash == std::string_view::npos) continue;
        Mapping mapping;
        mapping.start = hex_field(range.substr(0, dash));
        mapping.end = hex_field(range.substr(dash + 1));
        mapping.permissions = std::string(next_field(line));
        mapping.offset = hex_field(next_field(line));
        next_field(line);  // device
        next_field(line);  // inode
        // The path is all that remains of the line, not one field, so "/opt/my app/lib.so" keeps
        // its blank. Only the padding before it is dropped.
        const auto path_start = line.find_first_not_of(' ');
        if (path_start != std::string_view::npos) mapping.path = std::string(line.substr(path_start));
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

std::string read_proc_file(pid_t pid, std::string_view name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + std::string(name), std::ios::binary);
    std::ostringstream text;
    // Streams until the end instead of asking for the size first, since files under /proc commonly
    // report a size of 0. Zero bytes, as in auxv, are kept.
    text << file.rdbuf();
    return text.str();
}

}  // namespace harvel::crash::minidump
