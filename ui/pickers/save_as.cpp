/*
 * Builds the filters of the save-as dialog and corrects the path it answers. Both rest on
 * name_extension: the default name's extension makes the first filter and is later added to a
 * typed name that has none. ICU checks and converts the text, since a file name can hold bytes
 * that are not UTF-8.
 */
#include "ui/pickers/save_as.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <system_error>

#include "engine/naming/sanitize.h"
#include "i18n/tr.h"

namespace harvel::ui::pickers {

namespace {

// A dry run without a buffer: for good text ICU counts the length and reports an overflow, for
// malformed bytes a different error.
bool valid_utf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

// Invalid bytes become U+FFFD, as a name shown to the user would.
std::string as_text(std::string_view bytes) {
    std::string text;
    icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())))
        .toUTF8String(text);
    return text;
}

}  // namespace

// "a.tar.gz" gives "gz"; "name." gives an empty view, the same as a name without a dot.
std::string_view name_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::vector<platform::DialogFilter> save_as_filters(std::string_view default_name) {
    std::vector<platform::DialogFilter> filters;
    const std::string_view extension = name_extension(default_name);
    if (!extension.empty() && valid_utf8(extension)) {
        std::string upper;
        // The root locale keeps the user's language out: Turkish rules would not turn "i" into a
        // plain "I".
        icu::UnicodeString::fromUTF8(icu::StringPiece(extension.data(), static_cast<int32_t>(extension.size())))
            .toUpper(icu::Locale::getRoot())
            .toUTF8String(upper);
        filters.push_back(platform::DialogFilter{.name = upper, .extensions = {std::string(extension)}});
    }
    filters.push_back(platform::DialogFilter{.name = i18n::tr("All files"), .extensions = {"*"}});
    return filters;
}

SaveAsAnswer adjust_save_as(const std::filesystem::path& chosen, std::string_view default_name) {
    const std::string typed = chosen.has_filename() ? as_text(chosen.filename().native()) : std::string();
    std::string name = engine::sanitize_file_name(typed);
    const std::string_view default_extension = name_extension(default_name);
    if (name_extension(name).empty() && !default_extension.empty()) {
        name += '.';
        name += default_extension;
    }
    std::filesystem::path answer = chosen.has_filename() ? chosen.parent_path() / name : chosen / name;
    std::error_code error;
    // Consent covers just the path the dialog showed: if "typed" exists but the answer became
    // "typed.mkv", confirmed is false.
    const bool there = std::filesystem::exists(chosen, error) && !std::filesystem::is_directory(chosen, error);
    // Compared part by part, as paths are.
    return SaveAsAnswer{.path = answer, .confirmed = there && answer == chosen};
}

}  // namespace harvel::ui::pickers
