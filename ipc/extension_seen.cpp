// The marker read whole and dropped unless it is UTF-8; a line of Unicode
// white space only is blank, and a line without a tab has no version.

#include "ipc/extension_seen.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ipc/data_dir.h"
#include "i18n/atomic_save.h"
#include "i18n/text_pieces.h"
#include "ipc/data_files.h"

namespace harvel::ipc {

namespace {

constexpr std::string_view marker_name = "extension-seen";

// An empty line never enters the loop and counts as blank. `U8_NEXT` advances `at` past each code
// point and gives a negative value for malformed bytes, which is not white space.
bool is_blank(std::string_view line) {
    const auto length = static_cast<std::int32_t>(line.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c;
        U8_NEXT(line.data(), at, length, c);
        if (!u_isUWhiteSpace(c)) return false;
    }
    return true;
}

std::optional<std::filesystem::path> marker_path() {
    auto folder = data_dir();
    if (!folder) return std::nullopt;
    return *folder / marker_name;
}

}  // namespace

// `A`, tab, `1`, CR, LF, `B` gives the pairs (A, 1) and (B, empty). Further tabs stay in the
// version, and a CR at the end of a last line without LF is kept.
std::vector<SeenExtension> parse_extension_seen(std::string_view text) {
    std::vector<SeenExtension> seen;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        // The missing line feed needs its own case: npos + 1 wraps to 0, which would remove
        // nothing and loop for ever.
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (is_blank(line)) continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            seen.push_back({std::string(line), {}});
        } else {
            seen.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
        }
    }
    return seen;
}

namespace {

// None when the file cannot be read whole as UTF-8.
std::optional<std::vector<SeenExtension>> read_marker(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An empty file passes and gives an empty list, not none; `note_extension_seen` relies on that
    // difference.
    if (file.bad() || !i18n::is_utf8(text)) return std::nullopt;
    return parse_extension_seen(text);
}

}  // namespace

std::vector<SeenExtension> read_extension_seen() {
    auto path = marker_path();
    if (!path) return {};
    return read_marker(*path).value_or(std::vector<SeenExtension>{});
}

// With (A, 1) and (B, 1) stored, noting (A, 2) leaves (B, 1) and (A, 2): the browser's old entry
// goes and the new one is put last.
void note_extension_seen(std::string_view browser, std::string_view version) {
    auto path = marker_path();
    if (!path) return;
    auto read = read_marker(*path);
    std::vector<SeenExtension> seen = read.value_or(std::vector<SeenExtension>{});
    const SeenExtension now{std::string(browser), std::string(version)};
    const bool known = std::find(seen.begin(), seen.end(), now) != seen.end();
    // Only a marker that was read can end the call here. Without one the file is written even for
    // an unnamed browser, so that `extension_seen` finds it; if the version is empty too, the line
    // is a lone tab, which reads back as blank.
    if (read && (browser.empty() || known)) return;
    std::erase_if(seen, [&](const SeenExtension& entry) { return entry.browser == browser; });
    seen.push_back(now);
    std::string text;
    for (const SeenExtension& entry : seen) text += entry.browser + '\t' + entry.version + '\n';
    (void)create_private_folders(path->parent_path());
    // Two hosts may race here; the one whose write loses notes it again at
    // its next message.
    (void)i18n::atomic_write_with(i18n::FileAccess::Private, *path, text);
}

// lstat does not follow links or open the file, so a dangling link or an unreadable marker still
// counts, though `read_extension_seen` gives an empty list for it.
bool extension_seen() {
    auto path = marker_path();
    if (!path) return false;
    struct stat info {};
    return ::lstat(path->c_str(), &info) == 0;
}

}  // namespace harvel::ipc
