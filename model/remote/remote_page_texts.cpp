/*
 * Builds the set of translated texts handed to the remote page, in the language its reader asks
 * for. The requested languages are tried in turn against the application's catalog, and the
 * program's own interface language is used when none matches. Every text is then translated for
 * that one locale and stored under its English wording, so the page looks texts up by the same
 * English strings listed here. The locale's code and its writing direction go along with them.
 */
#include "model/remote/remote_page_texts.h"

#include <array>
#include <optional>

#include "engine/naming/unicode_text.h"
#include "i18n/ui_locale.h"

namespace harvel::model {

namespace {

// The page's own texts, then the built-in categories and queues. The page
// fills the placeholders itself.
constexpr std::array<std::string_view, 58> page_texts{
    "More",
    "Forget this device",
    "Pair with Harvel",
    "On the computer, open Options, then Remote, and click Pair a device. Enter the code it shows.",
    "Code",
    "This device's name",
    "Pair",
    "Address or magnet link",
    ".torrent file",
    "Choose a .torrent file",
    "Category",
    "When",
    "Add",
    "All",
    "Unfinished",
    "Finished",
    "No downloads here.",
    "Delete the file too",
    "Cancel",
    "Remove",
    "Wrong code. Tries left: {n}",
    "Wrong code. Show a new code in Harvel and try again.",
    "Harvel shows no code now. Click Pair a device there first.",
    "Wait a moment, then try again.",
    "Harvel does not answer. Check that it is running and on the same network.",
    "Harvel does not answer. Trying again...",
    "{size} free",
    "Automatic (by file type)",
    "Start now",
    "Wait in {queue}",
    "Stop",
    "Start",
    "Pause",
    "{done} of {size}",
    "Harvel could not do it.",
    "Remove {name} from the list?",
    "This file is too large to be a torrent.",
    "Added. Harvel is reading the torrent: it joins the list in a moment.",
    "Added.",
    "Harvel cannot download this address.",
    "This is not a torrent file.",
    "Harvel refused this torrent: {reason}",
    "Harvel could not add it.",
    "Forget this device? It needs a new code to connect again.",
    "Queued",
    "Downloading",
    "Stopped",
    "Complete",
    "Error",
    "General",
    "Compressed",
    "Documents",
    "Music",
    "Programs",
    "Video",
    "Torrents",
    "Main download queue",
    "Synchronization queue",
};

// Serves both as the translation context and as the key's prefix, so a unit is found under a key
// such as "unit:{n} KB".
constexpr std::string_view unit_context = "unit";
constexpr std::array<std::string_view, 5> unit_texts{"{n} KB", "{n} MB", "{n} GB", "{n} KB/sec", "{n} MB/sec"};

// Walks a comma-separated list such as "de-CH, de;q=0.9" and returns the first tag the catalog
// accepts. List order decides, as the part after a semicolon is cut off unread. An empty list
// gives no locale.
std::optional<std::size_t> requested_locale(const i18n::Catalog& catalog, std::string_view languages) {
    while (true) {
        const auto comma = languages.find(',');
        std::string_view tag = languages.substr(0, comma);
        // Trimming comes after the cut, so blanks after a comma or before a semicolon both go.
        tag = engine::trim_white_space(tag.substr(0, tag.find(';')));
        if (!tag.empty())
            if (const auto index = catalog.choose_locale(tag)) return index;
        // Without a further comma the tag just tried was the last one; this check must precede the
        // removal below, which relies on a real position.
        if (comma == std::string_view::npos) return std::nullopt;
        languages.remove_prefix(comma + 1);
    }
}

}  // namespace

RemotePageTexts remote_page_texts(std::string_view languages) {
    const i18n::Catalog& catalog = i18n::application_catalog();
    const std::size_t locale = requested_locale(catalog, languages).value_or(i18n::ui_locale_index());
    RemotePageTexts page{.code = std::string(catalog.locale_code(locale)), .texts = {}, .rtl = catalog.is_rtl(locale)};
    for (const std::string_view text : page_texts) page.texts.emplace(text, catalog.translate(locale, text));
    for (const std::string_view unit : unit_texts)
        page.texts.emplace(std::string(unit_context) + ":" + std::string(unit),
                           catalog.translate_ctx(locale, unit_context, unit));
    return page;
}

}  // namespace harvel::model
