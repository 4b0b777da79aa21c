// Each link form read into the file it names (a document with the export
// that keeps it editable), and the download and open addresses made from it.

#include "engine/web/gdrive_links.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "engine/web/detail/url_parts.h"
#include "engine/web/gdrive_hosts.h"

namespace harvel::engine {

namespace {

using detail::path_segments;
using detail::query_value;

constexpr std::string_view sign_in_host = "accounts.google.com";

struct DocumentKind {
    std::string_view path;    // the first path segment on docs.google.com
    std::string_view format;  // the export that keeps the document editable
};
constexpr std::array<DocumentKind, 3> document_kinds{{
    {"document", "docx"},
    {"spreadsheets", "xlsx"},
    {"presentation", "pptx"},
}};

// What a Drive address names.
struct DriveFile {
    std::string_view id;
    std::optional<std::string_view> resource_key;
    const DocumentKind* document = nullptr;  // none for a plain file
    bool is_download = false;                // already where the bytes are
};

// Drive's identifiers and resource keys; anything else is not taken, so
// what is copied into a new address never needs escaping.
bool is_drive_id(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return detail::is_ascii_alnum(c) || c == '-' || c == '_';
    });
}

std::optional<std::string_view> id_in_query(const Url& url) {
    const auto id = query_value(url, "id");
    if (id && is_drive_id(*id)) return id;
    return std::nullopt;
}

const DocumentKind* document_kind(std::string_view segment) {
    const auto found = std::ranges::find(document_kinds, segment, &DocumentKind::path);
    return found == document_kinds.end() ? nullptr : &*found;
}

std::optional<DriveFile> drive_file(const Url& url) {
    if (!is_gdrive_url(url)) return std::nullopt;
    const auto segments = path_segments(url);
    if (segments.empty()) return std::nullopt;
    DriveFile file;
    const auto first = segments[0];
    if (segments.size() >= 3 && segments[1] == "d" && is_drive_id(segments[2]) &&
        (first == "file" || document_kind(first))) {
        file.id = segments[2];
        file.document = document_kind(first);
        file.is_download = file.document && segments.size() >= 4 && segments[3] == "export";
    } else if (segments.size() == 1 && (first == "open" || first == "uc" || first == "download")) {
        const auto id = id_in_query(url);
        if (!id) return std::nullopt;
        file.id = *id;
        file.is_download =
            first == "download" || (first == "uc" && query_value(url, "export") == "download");
    } else {
        return std::nullopt;
    }
    if (const auto key = query_value(url, "resourcekey"); key && is_drive_id(*key))
        file.resource_key = key;
    return file;
}

std::optional<Url> with_resource_key(std::string text, const DriveFile& file) {
    if (file.resource_key) text += "&resourcekey=" + std::string(*file.resource_key);
    auto url = Url::parse(text);
    if (!url) return std::nullopt;
    return *url;
}

}  // namespace

std::optional<Url> gdrive_download_url(const Url& url) {
    const auto file = drive_file(url);
    if (!file || file->is_download) return std::nullopt;
    const std::string id(file->id);
    if (file->document) {
        return with_resource_key("https://docs.google.com/" + std::string(file->document->path) +
                                     "/d/" + id +
                                     "/export?format=" + std::string(file->document->format),
                                 *file);
    }
    return with_resource_key(
        "https://drive.usercontent.google.com/download?id=" + id + "&export=download", *file);
}

std::optional<Url> gdrive_open_url(const Url& url) {
    const auto file = drive_file(url);
    if (!file) return std::nullopt;
    return with_resource_key("https://drive.google.com/open?id=" + std::string(file->id), *file);
}

std::optional<SiteError> gdrive_access_error(const Url& asked, const Url& final_url,
                                             std::uint16_t status) {
    const bool web_scheme = final_url.scheme() == "http" || final_url.scheme() == "https";
    if (is_gdrive_url(asked) && web_scheme && equals_ascii_nocase(final_url.host(), sign_in_host))
        return SiteError{SiteError::SignIn{}};
    if ((status == 401 || status == 403) && is_gdrive_url(final_url))
        return SiteError{SiteError::NoAccess{}};
    return std::nullopt;
}

bool is_gdrive_folder(const Url& url) {
    if (!is_gdrive_url(url)) return false;
    const auto segments = path_segments(url);
    if (segments.size() == 1 &&
        (segments[0] == "folderview" || segments[0] == "embeddedfolderview"))
        return id_in_query(url).has_value();
    if (segments.empty() || segments[0] != "drive") return false;
    const auto folders = std::ranges::find(segments, std::string_view("folders"));
    return folders != segments.end() && folders + 1 != segments.end() && is_drive_id(folders[1]);
}

}  // namespace harvel::engine
