/*
 * Names a gallery's folder from its address and tests whether a path lies inside a folder. Both
 * work on text and path components alone, without touching the disk.
 */
#include "tools/gallery/gallery_folder.h"

#include <algorithm>
#include <string_view>

#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"

namespace harvel::tools {

namespace {

// Skips empty segments: "//a/b" gives "a", and "/" gives an empty string. The min turns "no slash
// found" into the end of the path.
std::string first_path_segment(std::string_view path) {
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) return std::string(path.substr(start, end - start));
        start = end + 1;
    }
    return {};
}

bool plain_components(const std::filesystem::path& path) {
    return std::ranges::none_of(path, [](const std::filesystem::path& part) { return part == "." || part == ".."; });
}

}  // namespace

std::string gallery_folder_name(const engine::Url& address) {
    std::string_view host = address.host();
    while (host.starts_with("www.")) host.remove_prefix(4);
    std::string name = host.empty() ? std::string("gallery") : std::string(host);
    // The segment is cut out before decoding, so an encoded slash stays part of it. Sanitising
    // comes last because decoding can bring in characters a file name may not hold.
    std::string segment = engine::utf8_lossy(engine::percent_decode(first_path_segment(address.path())));
    std::ranges::replace(segment, '_', ' ');
    if (!segment.empty()) name += " - " + segment;
    return engine::sanitize_file_name(name);
}

// Comparing whole components keeps "/a/bc/x" out of "/a/b", which a plain text prefix test would
// let in. Dot components are refused beforehand, since "/a/b/../x" would match the folder and
// still lead out of it.
bool gallery_path_inside(const std::filesystem::path& folder, const std::filesystem::path& path) {
    if (!path.is_absolute() || !folder.is_absolute() || !plain_components(path) || !plain_components(folder)) {
        return false;
    }
    auto part = path.begin();
    for (const auto& piece : folder) {
        if (piece.empty()) continue;  // a trailing separator
        while (part != path.end() && part->empty()) ++part;
        if (part == path.end() || *part != piece) return false;
        ++part;
    }
    while (part != path.end() && part->empty()) ++part;
    // Something must remain after the folder's components, so the folder itself, with or without a
    // trailing separator, is not inside.
    return part != path.end();
}

}  // namespace harvel::tools
