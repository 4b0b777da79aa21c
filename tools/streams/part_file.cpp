/*
 * Builds the part file's path from the names alone, without looking at the disk. The output's
 * extension is dropped when it is the video's or the format's, the format's own is added, and the
 * id goes in front of that.
 */
#include "tools/streams/part_file.h"

#include <string>

#include "engine/naming/unicode_text.h"

namespace harvel::tools {
namespace {

struct PartName {
    std::string_view stem;
    std::string_view ext;  // with its dot; empty when there is none
};

// No extension without a dot, nor when everything before the last dot is
// empty or only dots (".mp4", "..mp4").
PartName part_split_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}};
    if (name.substr(0, dot).find_first_not_of('.') == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

std::string_view part_without_dot(std::string_view ext) { return ext.empty() ? ext : ext.substr(1); }

}  // namespace

std::filesystem::path format_part_file(const std::filesystem::path& output, std::string_view info_ext,
                                       std::string_view format_id, std::string_view format_ext) {
    // The name parts below are views into this string, so it has to outlive them.
    const std::string name = engine::utf8_lossy(output.filename().native());
    const PartName parts = part_split_extension(name);
    const std::string_view ext = part_without_dot(parts.ext);
    // "Talk.mkv" of an mkv video keeps "Talk"; in "Talk v1.2" the ending "2" is neither extension,
    // so the whole name stays and gives "Talk v1.2.f137.mp4".
    const bool known = !parts.ext.empty() && (ext == info_ext || ext == format_ext);
    const std::string joined = std::string(known ? parts.stem : std::string_view(name)) + "." + std::string(format_ext);
    const PartName again = part_split_extension(joined);
    const std::string id = ".f" + std::string(format_id);
    const std::string part = !again.ext.empty() && part_without_dot(again.ext) == format_ext
                                 ? std::string(again.stem) + id + std::string(again.ext)
                                 : joined + id;
    return output.parent_path() / part;
}

}  // namespace harvel::tools
