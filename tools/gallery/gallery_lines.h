#pragma once
// gallery-dl's standard output read line by line: the listing run's
// "QRVG {address}\t{path}" lines, and the download run's saved paths and
// "# {path}" lines for files already there.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/url.h"

namespace harvel::tools {

// A line longer than this reaches the handler in several pieces.
inline constexpr std::size_t gallery_line_limit = 65'536;

// Reads `fd` to its end (or a read error), calling `line` with each line,
// UTF-8 with replacement, its LF kept off; closes the descriptor.
void read_gallery_lines(int fd, const std::function<void(const std::string&)>& line);

struct ListedFile {
    engine::Url address;
    std::filesystem::path path;
};

// A listing line: the file it names when that is an http(s) address and a
// file name inside `folder`; the path alone when it lies outside.
struct GalleryListedLine {
    std::optional<ListedFile> file;
    std::optional<std::filesystem::path> outside;
};
GalleryListedLine listed_file(std::string_view line, const std::filesystem::path& folder);

struct ReportedFile {
    std::filesystem::path path;
    bool already_there = false;
};

// A download-run line: "# {path}" for a file skipped as present, an
// absolute path for a saved one; none for any other line.
std::optional<ReportedFile> reported_file(std::string_view line);

}  // namespace harvel::tools
