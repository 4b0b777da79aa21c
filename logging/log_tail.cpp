/*
 * Gathers the last lines of the application's log for a reader, oldest first. read_log_tail takes
 * the current file and goes back to the newest rotated one only when more lines are needed; each
 * file is read whole, repaired to valid UTF-8 and split into lines. A file that cannot be read is
 * skipped, so the result may be short or empty.
 */
#include "logging/log_tail.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "logging/log_file.h"

namespace harvel::logging {
namespace {

constexpr std::string_view application_log = "qrv";
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// An empty file gives an empty string; none means it could not be opened or read.
std::optional<std::string> whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// One U+FFFD for each maximal invalid subpart, as decoders agree.
std::string repaired_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (std::int32_t at = 0; at < length;) {
        const std::int32_t start = at;
        UChar32 c = 0;
        // U8_NEXT moves `at` past the sequence it read and sets c negative when that is
        // ill-formed; valid bytes are copied unchanged.
        U8_NEXT(data, at, length, c);
        if (c < 0) {
            text += replacement_character;
        } else {
            text.append(bytes.substr(static_cast<std::size_t>(start),
                                     static_cast<std::size_t>(at - start)));
        }
    }
    return text;
}

// A final line feed adds no empty line, but blank lines inside stay: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::vector<std::string> read_log_tail(const std::filesystem::path& data_folder,
                                       std::size_t max_lines) {
    const std::filesystem::path logs = data_folder / "logs";
    const std::filesystem::path files[] = {log_file_path(logs, application_log),
                                           rotated_log_path(logs, application_log, 1)};
    std::vector<std::string> gathered;
    for (const auto& path : files) {
        if (gathered.size() >= max_lines) break;
        const auto bytes = whole_file(path);
        if (!bytes) continue;
        // Files are visited newest first, so the lines already gathered go behind those of the
        // older file.
        std::vector<std::string> earlier = lines_of(repaired_utf8(*bytes));
        earlier.insert(earlier.end(), std::make_move_iterator(gathered.begin()),
                       std::make_move_iterator(gathered.end()));
        gathered = std::move(earlier);
    }
    // With 100 lines wanted, 30 current and 500 rotated ones make 530, and the first 430 are
    // dropped.
    if (gathered.size() > max_lines) {
        gathered.erase(gathered.begin(), gathered.end() - static_cast<std::ptrdiff_t>(max_lines));
    }
    return gathered;
}

}  // namespace harvel::logging
