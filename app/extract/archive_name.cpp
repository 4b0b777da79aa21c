/*
 * Decides from the lower-cased name alone whether a file counts as an archive, trying the
 * split-volume pattern first and then a fixed list of endings.
 */
#include "app/extract/archive_name.h"

#include <array>
#include <string>

#include "extract/volumes/volume_name.h"
#include "i18n/text_case.h"

namespace harvel::app {

namespace {

constexpr std::array<std::string_view, 10> archive_endings{".zip", ".7z",     ".rar", ".tar", ".tgz",
                                                           ".tar.gz", ".txz", ".tar.xz", ".gz", ".xz"};

}  // namespace

bool looks_like_archive(std::string_view file_name) {
    const std::string name = i18n::unicode_lower(file_name);
    if (extract::parse_volume_name(name)) return true;
    for (const std::string_view ending : archive_endings) {
        // Strictly longer, so something must precede the ending: "a.zip" passes with 5 characters
        // against 4.
        if (name.size() > ending.size() && name.ends_with(ending)) return true;
    }
    return false;
}

}  // namespace harvel::app
