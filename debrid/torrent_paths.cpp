#include "debrid/torrent_paths.h"

#include "i18n/text_pieces.h"
#include "engine/naming/sanitize.h"

namespace harvel::debrid {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// A name that a path reads as one ordinary component.
bool plain_component(const std::string& name) {
    const std::filesystem::path piece(name);
    if (piece.has_root_path() || name == "." || name == "..") return false;
    return std::distance(piece.begin(), piece.end()) == 1;
}

}  // namespace

std::optional<std::filesystem::path> safe_relative_path(std::string_view text) {
    std::filesystem::path relative;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !is_separator(text[end])) ++end;
        const std::string_view piece = i18n::trim_unicode_space(text.substr(start, end - start));
        start = end + 1;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") return std::nullopt;
        const std::string safe = engine::sanitize_file_name(piece);
        if (safe.empty() || !plain_component(safe)) return std::nullopt;
        relative /= safe;
    }
    if (relative.empty()) return std::nullopt;
    return relative;
}

std::string torrent_file_path(std::string_view path, const std::vector<RemoteFile>& files,
                              std::string_view name) {
    while (!path.empty() && is_separator(path.front())) path.remove_prefix(1);
    if (files.size() == 1) {
        const auto last = path.find_last_of("/\\");
        return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
    }
    const auto first = path.find_first_of("/\\");
    if (first == std::string_view::npos) return std::string(path);
    if (i18n::trim_unicode_space(path.substr(0, first)) == i18n::trim_unicode_space(name))
        return std::string(path.substr(first + 1));
    return std::string(path);
}

engine::DownloadRequest file_download_request(const engine::Url& address,
                                              const std::filesystem::path& file,
                                              const std::filesystem::path& folder) {
    engine::Destination destination =
        file.empty() ? engine::Destination{engine::Destination::Folder{folder}}
                     : engine::Destination{engine::Destination::ExactFile{file}};
    return engine::DownloadRequest{address, std::move(destination), {}};
}

bool stays_inside(const std::filesystem::path& folder, const std::filesystem::path& target) {
    const std::filesystem::path relative =
        target.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative == ".") return false;
    return *relative.begin() != "..";
}

}  // namespace harvel::debrid
