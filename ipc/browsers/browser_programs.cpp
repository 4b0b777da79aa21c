/*
 * Turns a program path into a browser's display name, and a display name into its family or its
 * place in a fixed table. Two constant tables drive it: one maps program file names, sometimes
 * with a piece of the path, to names, and the other lists the supported browsers. The names are
 * the link between them, compared exactly, so a name spelt differently in one table would not be
 * found in the other. Nothing here changes at run time, and a miss is answered with none.
 */
#include "ipc/browsers/browser_programs.h"

#include <algorithm>
#include <cctype>

#include "i18n/text_pieces.h"

namespace harvel::ipc {
namespace {

// The file and fragment must be written in lower case, since they are compared with a lower-cased
// path; the name keeps its display spelling.
struct BrowserProgram {
    std::string_view file;
    std::string_view fragment;  // empty: any path
    std::string_view name;
};

// Windows rows first, as their paths tell the Chromium builds apart; the
// Linux program names name one browser each.
constexpr BrowserProgram browser_programs[] = {
    {"chrome.exe", "\\google\\chrome\\", "Google Chrome"},
    {"chrome.exe", "\\imput\\helium\\", "Helium"},
    {"chrome.exe", "\\chromium\\", "Chromium"},
    {"msedge.exe", "", "Microsoft Edge"},
    {"brave.exe", "", "Brave"},
    {"vivaldi.exe", "", "Vivaldi"},
    {"opera.exe", "", "Opera"},
    {"thorium.exe", "", "Thorium"},
    {"firefox.exe", "", "Mozilla Firefox"},
    {"zen.exe", "", "Zen Browser"},
    {"librewolf.exe", "", "LibreWolf"},
    {"floorp.exe", "", "Floorp"},
    {"waterfox.exe", "", "Waterfox"},
    {"google-chrome", "", "Google Chrome"},
    {"google-chrome-stable", "", "Google Chrome"},
    {"chrome", "/google/chrome/", "Google Chrome"},
    {"chromium", "", "Chromium"},
    {"chromium-browser", "", "Chromium"},
    {"helium", "", "Helium"},
    {"microsoft-edge", "", "Microsoft Edge"},
    {"microsoft-edge-stable", "", "Microsoft Edge"},
    {"brave-browser", "", "Brave"},
    {"brave", "", "Brave"},
    {"vivaldi", "", "Vivaldi"},
    {"vivaldi-stable", "", "Vivaldi"},
    {"opera", "", "Opera"},
    {"thorium-browser", "", "Thorium"},
    {"firefox", "", "Mozilla Firefox"},
    {"firefox-esr", "", "Mozilla Firefox"},
    {"zen", "", "Zen Browser"},
    {"zen-browser", "", "Zen Browser"},
    {"librewolf", "", "LibreWolf"},
    {"floorp", "", "Floorp"},
    {"waterfox", "", "Waterfox"},
};

// The order counts, because browser_table_position hands out the index: a row put in the middle
// shifts every later one. Arc stands here without a program row, so it can be found by name but
// not from a path.
constexpr BrowserInfo browsers[] = {
    {"Google Chrome", BrowserFamily::Chromium}, {"Chromium", BrowserFamily::Chromium},
    {"Microsoft Edge", BrowserFamily::Chromium}, {"Brave", BrowserFamily::Chromium},
    {"Vivaldi", BrowserFamily::Chromium},       {"Opera", BrowserFamily::Chromium},
    {"Helium", BrowserFamily::Chromium},        {"Thorium", BrowserFamily::Chromium},
    {"Arc", BrowserFamily::Chromium},           {"Mozilla Firefox", BrowserFamily::Firefox},
    {"Zen Browser", BrowserFamily::Firefox},    {"LibreWolf", BrowserFamily::Firefox},
    {"Floorp", BrowserFamily::Firefox},         {"Waterfox", BrowserFamily::Firefox},
};

}  // namespace

std::optional<std::string> browser_name_for_program(std::string_view program_path) {
    const std::string path = i18n::ascii_lower(program_path);
    // Accepts both separators whatever the platform. A bare "firefox" has none and is taken whole;
    // a path ending in a separator leaves an empty file name, which matches no row.
    const auto slash = path.find_last_of("\\/");
    const std::string_view file = slash == std::string::npos ? std::string_view(path)
                                                              : std::string_view(path).substr(slash + 1);
    for (const BrowserProgram& row : browser_programs) {
        if (row.file != file) continue;
        // A wrong folder only rules out this row. For c:\apps\chromium\chrome.exe the first two
        // chrome.exe rows fail here and the third gives Chromium; with no known folder the result
        // is none.
        if (!row.fragment.empty() && path.find(row.fragment) == std::string::npos) continue;
        return std::string(row.name);
    }
    return std::nullopt;
}

std::optional<BrowserInfo> browser_by_name(std::string_view name) {
    for (const BrowserInfo& row : browsers) {
        if (row.name == name) return row;
    }
    return std::nullopt;
}

std::optional<std::size_t> browser_table_position(std::string_view name) {
    // Position 0 is a real answer, Google Chrome, so callers must test whether there is a value,
    // not whether it is nonzero.
    for (std::size_t i = 0; i < std::size(browsers); ++i) {
        if (browsers[i].name == name) return i;
    }
    return std::nullopt;
}

}  // namespace harvel::ipc
