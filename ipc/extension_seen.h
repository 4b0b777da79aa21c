#pragma once
// "extension-seen" in the data folder: one line per browser in which the
// browser extension has said hello (display name, a tab, the extension's
// version), kept by the native-messaging host, saved whole without a
// lock.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::ipc {

struct SeenExtension {
    std::string browser;
    std::string version;

    bool operator==(const SeenExtension&) const = default;
};

// In file order; empty without a data folder or a readable UTF-8 file.
std::vector<SeenExtension> read_extension_seen();
// Whether anything stands at the marker's path in the data folder.
bool extension_seen();

// The browser's line made current: written when the file was unreadable or
// the pair is new for a named browser, that browser's old line dropped and
// the pair appended; failures are ignored.
void note_extension_seen(std::string_view browser, std::string_view version);

// The lines of a marker file's text: CR only dropped before LF, blank
// lines skipped, split at the first tab.
std::vector<SeenExtension> parse_extension_seen(std::string_view text);

}  // namespace harvel::ipc
