/*
 * Builds translated texts around a file name that the caller has already prepared with
 * shown_file_name; the text functions insert it as given.
 */
#include "model/open_with/open_notices.h"

#include <filesystem>

#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"

namespace harvel::model {

std::string shown_file_name(std::string_view path) {
    // Drops the folders, so "/data/a.zip" shows as "a.zip". Names are raw bytes on Linux, so they
    // are made valid UTF-8 before the isolation marks go round them.
    return i18n::isolate_auto(engine::utf8_lossy(std::filesystem::path(path).filename().native()));
}

// The flag only picks the wording: a dragged-out file still exists somewhere, so that text doesn't
// suggest a new download.
std::string missing_file_text(const std::string& file, bool dragged_out) {
    if (dragged_out)
        return i18n::format_named(i18n::tr("{file} was moved elsewhere by dragging it out of Download complete, and "
                                           "Harvel couldn't learn where. Look for it where you dropped it."),
                                  {{"file", file}});
    return i18n::format_named(i18n::tr("{file} is no longer where it was saved (moved or deleted). Redownload, in its "
                                       "right-click menu, gets it again."),
                              {{"file", file}});
}

std::string open_failure_text(const std::string& file, const std::string& error) {
    return i18n::format_named(i18n::tr("{file} could not be opened: {error}"), {{"file", file}, {"error", error}});
}

}  // namespace harvel::model
