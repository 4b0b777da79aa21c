// Whose name wins: a caller's suggestion, unless the server sent its own
// Content-Disposition; else the headers, the address and the title hint.

#include "engine/http/response_name.h"

#include "engine/download.h"
#include "engine/http/header_text.h"
#include "engine/naming/file_name.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

// The hint's name wins over the address, but never over the server's own
// Content-Disposition.
bool suggestion_decides(const ResponseHead& response,
                        std::optional<std::string_view> suggested_name) {
    // A suggestion of nothing but white space counts as none, so the name is then chosen from the
    // headers and the address.
    return suggested_name && !trim_white_space(*suggested_name).empty() &&
           !content_disposition(response.headers);
}

std::optional<std::string> owned(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    // The copy no longer depends on the storage the view points into, such as the response's
    // headers.
    return std::string(*text);
}

}  // namespace

bool needs_type_sniff(const ResponseHead& response,
                      std::optional<std::string_view> suggested_name) {
    // This is the same test file_name_for_response makes first, so the two agree: when the
    // suggestion gives the name, the response's type has no part in it and nothing needs sniffing.
    if (suggestion_decides(response, suggested_name)) return false;
    const auto disposition = header_text(response.headers, "Content-Disposition");
    return name_lacks_type(response.url.text(), disposition,
                           header_str(response.headers, "Content-Type"));
}

std::string file_name_for_response(const ResponseHead& response,
                                   std::optional<std::string_view> extension_hint,
                                   std::optional<std::string_view> suggested_name,
                                   const DownloadOptions& options) {
    // The dereference is valid because suggestion_decides is true only when a suggestion is
    // present.
    if (suggestion_decides(response, suggested_name)) return sanitize_file_name(*suggested_name);
    const NameHints hints{
        .content_disposition = header_text(response.headers, "Content-Disposition"),
        .content_type = owned(header_str(response.headers, "Content-Type")),
        .extension_hint = owned(extension_hint),
        .title = options.name_hint,
    };
    return choose_file_name(response.url.text(), hints);
}

std::optional<std::string> file_name_text(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    std::string name = path->filename().string();
    // A path that ends in a separator, such as "downloads/", has an empty filename and gives none,
    // as does a name whose bytes are not valid UTF-8, so callers get either usable text or
    // nothing.
    if (name.empty() || !is_valid_utf8(name)) return std::nullopt;
    return name;
}

}  // namespace harvel::engine
