/*
 * Builds the table of built-in icon sets by copying each picture's name and bytes into owned
 * storage and handing them to build_icon_set.
 */
#include "ui/iconset/builtin/builtin_art.h"

namespace harvel::ui::icons {

SetTable table() {
    SetTable sets;
    for (const ArtSet& art : builtin_art_sets()) {
        std::vector<themeicons::FoundFile> files;
        files.reserve(art.files.size());
        for (const ArtFile& file : art.files)
            files.push_back({std::string(file.file_name), static_cast<int>(file.slot),
                             std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end())});
        // emplace keeps the first entry, so a second set of the same name would be dropped.
        sets.emplace(std::string(art.name),
                     std::make_shared<const themeicons::IconSet>(themeicons::build_icon_set(std::move(files), art.mono)));
    }
    return sets;
}

}  // namespace harvel::ui::icons
