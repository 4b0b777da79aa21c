/*
 * Maps a file name to a generic icon name through GIO, and that name to an icon-set name through a
 * fixed table. The two steps are separate calls, and only the first needs the type database. Two
 * process-wide flags decide whether it may ask GIO yet, while answers are remembered per thread
 * without a lock.
 */
#include "ui/iconset/file_type_names.h"

#include <atomic>
#include <map>
#include <utility>

#include <gio/gio.h>

namespace harvel::ui::themeicons {
namespace {

constexpr std::pair<std::string_view, std::string_view> by_generic_name[] = {
    {"folder", "cat-folder"},
    {"folder-open", "cat-folder-open"},
    {"text-html", "ft-code"},
    {"text-x-script", "ft-code"},
    {"media-optical", "ft-disk-image"},
    {"font-x-generic", "ft-font"},
    {"text-x-generic", "ft-text"},
    {"video-x-generic", "ft-video"},
    {"audio-x-generic", "ft-audio"},
    {"image-x-generic", "ft-image"},
    {"x-office-drawing", "ft-image"},
    {"x-office-drawing-template", "ft-image"},
    {"package-x-generic", "ft-archive"},
    {"x-office-document", "ft-document"},
    {"x-office-document-template", "ft-document"},
    {"x-office-spreadsheet", "ft-spreadsheet"},
    {"x-office-spreadsheet-template", "ft-spreadsheet"},
    {"x-office-presentation", "ft-presentation"},
    {"x-office-presentation-template", "ft-presentation"},
    {"application-x-executable", "ft-executable"},
};

std::atomic<bool> deferred{false};
std::atomic<bool> loaded{false};

std::string guess_generic_name(const std::string& file_name) {
    gboolean uncertain = FALSE;
    // Only the name is passed, with no content, so the file need not exist. Both returned strings
    // belong to the caller and are freed below, after the copy.
    gchar* type = g_content_type_guess(file_name.c_str(), nullptr, 0, &uncertain);
    if (!type) return {};
    gchar* generic = g_content_type_get_generic_icon_name(type);
    std::string out = generic ? generic : "";
    g_free(generic);
    g_free(type);
    return out;
}

}  // namespace

std::string_view names(std::string_view generic_icon_name, std::string_view extension) {
    // Extensions are tested first, so they win over whatever generic name comes with them.
    if (extension == "pdf") return "ft-pdf";
    if (extension == "torrent") return "ft-torrent";
    for (const auto& [generic, name] : by_generic_name)
        if (generic == generic_icon_name) return name;
    return "ft-generic";
}

const std::string& generic_icon_name(std::string_view file_name) {
    static const std::string not_yet;
    // Returns before the map is touched: an empty answer stored there would stick to the name for
    // the thread's life, even after loading.
    if (deferred.load() && !loaded.load()) return not_yet;
    // Entries are never erased and map nodes do not move, so returned references outlast later
    // insertions, until the thread ends.
    thread_local std::map<std::string, std::string, std::less<>> asked;
    if (const auto at = asked.find(file_name); at != asked.end()) return at->second;
    std::string key(file_name);
    std::string generic = guess_generic_name(key);
    return asked.emplace(std::move(key), std::move(generic)).first->second;
}

void defer_type_database() { deferred = true; }

void load_type_database() {
    // GIO reads the whole database at the first guess and keeps it.
    (void)guess_generic_name("x.zip");
    // Set after the guess, so a thread that sees it true finds the database already read.
    loaded = true;
}

}  // namespace harvel::ui::themeicons
