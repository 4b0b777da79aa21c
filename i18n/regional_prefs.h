#pragma once
// The user's own number conventions as a small record: the formats locale
// and, where the system keeps them per user, the decimal and group
// separators. On Linux the desktop's formats choice arrives as LC_NUMERIC,
// and no separators are kept apart from the locale.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::i18n {

struct RegionalPrefs {
    // Canonical: language, then "-Script" and "-REGION" when known, then
    // "-u-nu-" and a numbering system when one was asked for (ar-EG-u-nu-latn).
    std::string locale = "en-US";
    std::optional<char32_t> decimal{};
    // Unset: the locale's own; the empty text: no grouping; else one character.
    std::optional<std::u32string> group{};

    bool operator==(const RegionalPrefs&) const = default;
};

// The formats locale of the process: LC_ALL, else LC_NUMERIC, else LANG.
// Read on the first call; later calls copy that result.
RegionalPrefs system_regional_prefs();

// `decimal` and `group` stay unset unless the tag is C or POSIX.
RegionalPrefs regional_prefs_from_tag(std::string_view tag);

}  // namespace harvel::i18n
