/*
 * Turns gallery-dl's output into lines and reads file paths out of them. The reader hands each
 * line to a callback, and the callbacks of the two runs pass it to listed_file or reported_file,
 * which ignore lines of any other form.
 */
#include "tools/gallery/gallery_lines.h"

#include <unistd.h>

#include <cerrno>

#include "engine/naming/unicode_text.h"
#include "i18n/text_pieces.h"
#include "tools/gallery/gallery_folder.h"

namespace harvel::tools {

namespace {

std::string_view without_line_ends(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

}  // namespace

void read_gallery_lines(int fd, const std::function<void(const std::string&)>& line) {
    std::string pending;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any data came; that isn't the end of the output.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                line(engine::utf8_lossy(pending));
                pending.clear();
                continue;
            }
            pending.push_back(buffer[i]);
            // Memory stays bounded when no LF comes. A line of exactly the limit is handed on
            // here, and its LF then yields an empty line, which both parsers ignore.
            if (pending.size() >= gallery_line_limit) {
                line(engine::utf8_lossy(pending));
                pending.clear();
            }
        }
    }
    // The last line may end without an LF.
    if (!pending.empty()) line(engine::utf8_lossy(pending));
    ::close(fd);
}

GalleryListedLine listed_file(std::string_view line, const std::filesystem::path& folder) {
    if (!line.starts_with("QRVG ")) return {};
    line.remove_prefix(5);
    // The first tab splits the line, so a path may hold tabs itself.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return {};
    auto address = engine::Url::parse(i18n::trim_unicode_space(line.substr(0, tab)));
    if (!address) return {};
    std::filesystem::path path(std::string(without_line_ends(line.substr(tab + 1))));
    // Checked before the scheme, so an outside path is reported whatever kind of address it came
    // with.
    if (!gallery_path_inside(folder, path)) return {.file = std::nullopt, .outside = std::move(path)};
    if (!path.has_filename() || (address->scheme() != "http" && address->scheme() != "https")) return {};
    return {.file = ListedFile{std::move(*address), std::move(path)}, .outside = std::nullopt};
}

std::optional<ReportedFile> reported_file(std::string_view line) {
    line = without_line_ends(line);
    // This path isn't tested for being absolute here; read_reported_files checks both kinds
    // against the folder.
    if (line.starts_with("# ")) return ReportedFile{std::filesystem::path(std::string(line.substr(2))), true};
    std::filesystem::path path{std::string(line)};
    if (!path.is_absolute()) return std::nullopt;
    return ReportedFile{std::move(path), false};
}

}  // namespace harvel::tools
