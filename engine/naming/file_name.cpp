// The rule's order: Content-Disposition's name, else the address's, helped by
// a script's query name, the page title and the media type's extension.

#include "engine/naming/file_name.h"

#include "engine/naming/content_disposition.h"
#include "engine/naming/content_type.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"
#include "engine/naming/url_name.h"

namespace harvel::engine {
namespace {

// A server's name may carry a path ("../../evil/run.exe", "dir\\x.zip");
// only its last part is a name.
std::string_view after_last_separator(std::string_view name) {
    const std::size_t separator = name.find_last_of("/\\");
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::optional<std::string> disposition_name(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return name_from_content_disposition(*value);
}

std::optional<std::string> type_extension(const std::string& name, const NameHints& hints) {
    if (!needs_type_extension(name)) return std::nullopt;
    if (hints.content_type) {
        if (auto extension = extension_for_content_type(*hints.content_type)) {
            return std::string(*extension);
        }
    }
    if (hints.extension_hint && is_known_extension(*hints.extension_hint)) {
        return *hints.extension_hint;
    }
    return std::nullopt;
}

}  // namespace

std::string choose_file_name(std::string_view address, const NameHints& hints) {
    if (auto named = disposition_name(hints.content_disposition)) {
        return sanitize_file_name(after_last_separator(*named));
    }

    std::string name = url_file_name(address);
    bool from_query = false;
    if (is_script_name(name)) {
        if (auto query_name = name_from_query(address)) {
            name = std::move(*query_name);
            from_query = true;
        }
    }

    const std::optional<std::string> new_extension = type_extension(name, hints);
    const auto parts = name_extension(name);

    std::string base;
    if (hints.title && !from_query && is_uninformative_name(name)) {
        base = name_from_title(*hints.title);
    }
    if (base.empty()) {
        base = parts ? std::string(parts->first) : name;
        if (trim_white_space(base).empty()) base = "download";
    }

    std::string result = std::move(base);
    if (new_extension) result += "." + *new_extension;
    else if (parts) result += "." + std::string(parts->second);
    return sanitize_file_name(result);
}

std::string choose_file_name_for_url(std::string_view address,
                                     std::optional<std::string_view> content_disposition) {
    NameHints hints;
    if (content_disposition) hints.content_disposition = std::string(*content_disposition);
    return choose_file_name(address, hints);
}

bool still_needs_extension(std::string_view address,
                           std::optional<std::string_view> content_disposition,
                           std::optional<std::string_view> content_type) {
    if (content_disposition && name_from_content_disposition(*content_disposition)) return false;
    if (!needs_type_extension(name_from_url(address))) return false;
    return !content_type || !extension_for_content_type(*content_type);
}

}  // namespace harvel::engine
