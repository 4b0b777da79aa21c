#pragma once
// The long default texts and lists of the settings: the file types whose
// downloads the browser hands over at once, the sites it never hands over,
// and the browsers whose downloads are taken.

#include <array>
#include <string_view>

#include "ipc/capture/capture_defaults.h"
#include "ipc/file_type_lists.h"

namespace harvel::model {

// The one list the browser host and the clipboard watch read as well.
inline constexpr std::string_view default_auto_types = ipc::default_auto_types;

// Sites whose downloads stay with the browser; the browser host's capture
// rules start from the same text.
inline constexpr std::string_view default_excluded_sites = ipc::default_excluded_sites;

inline constexpr std::array<std::string_view, 12> default_browser_names{
    "Apple Safari",  "Brave Browser",  "Floorp",        "Google Chrome",         "Internet Explorer",
    "LibreWolf",     "Microsoft Edge", "Microsoft Edge Legacy", "Mozilla Firefox", "Opera",
    "Waterfox",      "Zen Browser"};

}  // namespace harvel::model
