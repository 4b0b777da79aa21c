#include "app/options/archive_texts.h"

#include <algorithm>

#include "app/extract/extractors.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::app::options {

ToolLine archive_tool_line(const ArchiveTools& tools, bool in_place, bool looked_up) {
    if (!looked_up) return {i18n::tr("Looking for 7-Zip and Brennix..."), false};
    if (tools.brennix && in_place) {
        return {i18n::format_named(i18n::tr("7z and RAR archives are extracted by Brennix ({path})."),
                                   {{"path", i18n::isolate_ltr(tools.brennix->string())}}),
                false};
    }
    if (!tools.seven_zip) {
        return {i18n::format_named(i18n::tr("7z and RAR archives need 7-Zip ({site}), which isn't installed."),
                                   {{"site", extractq::seven_zip_domain}}),
                true};
    }
    return {i18n::format_named(i18n::tr("7z and RAR archives are extracted by 7-Zip ({path})."),
                               {{"path", i18n::isolate_ltr(tools.seven_zip->string())}}),
            false};
}

std::string in_place_label(const ArchiveTools& tools, bool looked_up) {
    if (!looked_up) return i18n::tr("Extract in &place with Brennix");
    if (tools.brennix) return i18n::tr("Extract in &place with Brennix: only the files need room");
    return i18n::format_named(i18n::tr("Extract in &place with Brennix ({site}, not installed)"),
                              {{"site", extractq::brennix_domain}});
}

std::uint64_t subfolder_entry(std::uint8_t stored) { return std::min<std::uint64_t>(stored, 2); }

}  // namespace harvel::app::options
