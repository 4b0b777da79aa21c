// The lists the telling rests on: page and file extensions, download media
// types, the tags a page begins with, and a size no page reaches.

#include "engine/http/web_page.h"

#include <algorithm>
#include <array>

#include "engine/http/header_text.h"
#include "engine/naming/file_name.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

// The array size must match the entries. A larger one would add empty views, and an empty entry
// equals the empty extension of a name such as "report.".
constexpr std::array<std::string_view, 4> page_extension_list{"htm", "html", "xhtml", "shtml"};

constexpr std::array<std::string_view, 78> file_extension_list{
    "doc",  "docx", "docm",     "dot",  "dotx", "xls",  "xlsx", "xlsm",       "xlsb", "ppt",
    "pptx", "pps",  "ppsx",     "odt",  "ods",  "odp",  "rtf",  "pdf",        "epub", "mobi",
    "djvu", "zip",  "rar",      "7z",   "gz",   "tgz",  "bz2",  "xz",         "zst",  "tar",
    "cab",  "arj",  "lz",       "lzh",  "exe",  "msi",  "msix", "msixbundle", "appx", "apk",
    "deb",  "rpm",  "appimage", "dmg",  "pkg",  "jar",  "iso",  "img",        "vhd",  "vhdx",
    "mp3",  "m4a",  "aac",      "flac", "wav",  "wma",  "ogg",  "opus",       "mp4",  "m4v",
    "mkv",  "avi",  "mov",      "wmv",  "flv",  "webm", "mpg",  "mpeg",       "jpg",  "jpeg",
    "png",  "gif",  "bmp",      "webp", "tif",  "tiff", "psd",  "torrent",
};

// Each entry is also in file_extension_list, and has to be: expects_binary_body looks here only
// after a hit in that list.
constexpr std::array<std::string_view, 5> old_office_list{"doc", "dot", "xls", "ppt", "pps"};

constexpr std::array<std::string_view, 2> page_types{"text/html", "application/xhtml+xml"};

// Entries must be lower case and without parameters, because expects_binary_body looks for the
// lowered bare type by exact comparison.
constexpr std::array<std::string_view, 31> download_types{
    "application/zip",
    "application/x-zip-compressed",
    "application/x-rar-compressed",
    "application/x-rar",
    "application/vnd.rar",
    "application/x-7z-compressed",
    "application/gzip",
    "application/x-gzip",
    "application/x-tar",
    "application/x-bzip2",
    "application/x-xz",
    "application/zstd",
    "application/x-zstd",
    "application/pdf",
    "application/epub+zip",
    "application/x-msdownload",
    "application/x-msdos-program",
    "application/x-dosexec",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-ms-installer",
    "application/vnd.android.package-archive",
    "application/x-iso9660-image",
    "application/x-cd-image",
    "application/x-apple-diskimage",
    "application/vnd.debian.binary-package",
    "application/x-debian-package",
    "application/x-rpm",
    "application/x-redhat-package-manager",
    "application/java-archive",
    "application/x-bittorrent",
};

// The final dot keeps the match to whole parts: "application/vnd.oasis.opendocument.text" fits,
// whatever follows the prefix.
constexpr std::array<std::string_view, 2> office_type_prefixes{
    "application/vnd.openxmlformats-officedocument.",
    "application/vnd.oasis.opendocument.",
};

// Lower case, since looks_like_html lowers the body before comparing, and no longer than
// page_start_window, or the entry could never match. These are plain prefixes, so "<header"
// matches through "<head".
constexpr std::array<std::string_view, 8> page_starts{
    "<!doctype html", "<html", "<head", "<body", "<title", "<meta", "<script", "<!--",
};

// Bytes of a page start looked at; the longest start has 14.
constexpr std::size_t page_start_window = 16;

// Larger than any page worth downloading by mistake.
constexpr std::uint64_t page_size_limit = 262'144;

bool contains_nocase(std::span<const std::string_view> list, std::string_view value) {
    return std::ranges::any_of(
        list, [&](std::string_view entry) { return equals_ascii_nocase(entry, value); });
}

// The media type without parameters, trimmed.
std::string_view bare_type(std::string_view content_type) {
    // Without a semicolon, find gives npos and substr keeps the whole value. "Text/HTML;
    // charset=utf-8" becomes "Text/HTML", its case unchanged.
    return trim_white_space(content_type.substr(0, content_type.find(';')));
}

// The result is a view into `name`. "a.tar.gz" gives "gz", while "report." gives an empty
// extension rather than nothing.
std::optional<std::string_view> extension_of(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    // The folders go first, so that "v1.2/readme" has no extension instead of "2/readme".
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") return std::nullopt;
    return name.substr(dot + 1);
}

// Vertical tab is not in this set, though isspace would accept it.
bool is_blank_byte(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

std::span<const std::string_view> page_extensions() { return page_extension_list; }
std::span<const std::string_view> file_extensions() { return file_extension_list; }
std::span<const std::string_view> old_office_extensions() { return old_office_list; }

bool is_html_type(std::string_view content_type) {
    return contains_nocase(page_types, bare_type(content_type));
}

bool is_html_response(const HeaderList& headers) {
    const auto type = header_str(headers, "Content-Type");
    return type && is_html_type(*type);
}

bool looks_like_html(std::string_view head) {
    // The mark is dropped once and only at the very start; one that follows blanks stays and
    // prevents a match.
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    while (!head.empty() && is_blank_byte(head.front())) head.remove_prefix(1);
    // substr stops at the end of a short body. A head cut off inside a tag, such as "<ht", matches
    // nothing, so callers need to pass enough bytes beyond the leading blanks.
    const std::string start = ascii_lower(head.substr(0, page_start_window));
    return std::ranges::any_of(page_starts,
                               [&](std::string_view page) { return start.starts_with(page); });
}

bool looks_like_html(std::span<const std::uint8_t> head) {
    return looks_like_html(
        std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
}

bool extension_in(std::string_view name, std::span<const std::string_view> extensions) {
    const auto extension = extension_of(name);
    return extension && is_valid_utf8(*extension) && contains_nocase(extensions, *extension);
}

bool is_page_name(std::optional<std::string_view> name,
                  std::optional<std::string_view> content_type) {
    // Either sign is enough: "index.html" counts as a page even when its type is
    // "application/zip".
    return (content_type && is_html_type(*content_type)) ||
           (name && extension_in(*name, page_extensions()));
}

bool expects_file(std::optional<std::string_view> reported_type,
                  std::optional<std::uint64_t> reported_size, std::optional<std::string_view> name,
                  const Url& address) {
    // A reported type that is not blank settles it alone: "text/html" gives false even for
    // "setup.zip". A blank one counts as absent.
    if (reported_type && !trim_white_space(*reported_type).empty())
        return !is_html_type(*reported_type);
    // The address is consulted only when no name was given; a given but empty name is kept and
    // simply has no extension.
    const std::string derived = name ? std::string(*name) : choose_file_name(address.text(), {});
    if (extension_in(derived, file_extensions())) return true;
    // Exactly 262,144 bytes is not over the limit. At 262,145, "view.php" is expected to be a file
    // and "index.html" is not.
    if (reported_size && *reported_size > page_size_limit)
        return !extension_in(derived, page_extensions());
    return false;
}

bool expects_binary_body(std::optional<std::string_view> content_type, std::string_view name) {
    const bool has_type = content_type && !trim_white_space(*content_type).empty();
    // Must come before the name tests: when the server itself declares a page, a body like a page
    // is no surprise, even for "setup.exe".
    if (has_type && is_html_type(*content_type)) return false;
    // A known extension outranks the remaining types: "a.zip" sent as "text/plain" gives true,
    // "a.doc" sent as "application/pdf" gives false.
    if (extension_in(name, file_extensions())) return !extension_in(name, old_office_extensions());
    // Past this line has_type holds, which the dereference of content_type below relies on.
    if (extension_in(name, page_extensions()) || !has_type) return false;

    const std::string type = ascii_lower(bare_type(*content_type));
    // "image", "audio" and "video" all have five letters, so their slash is at index 5 and the
    // subtype starts at 6. "application/zip" has its slash at 11 and goes on to the lists.
    if (type.find('/') == 5) {
        const std::string_view top = std::string_view(type).substr(0, 5);
        const std::string_view subtype = std::string_view(type).substr(6);
        // SVG is text markup and may open with "<!--", which looks_like_html takes for a page
        // start.
        if (top == "image") return subtype != "svg+xml";
        if (top == "audio" || top == "video") return true;
    }
    // Types in neither list, such as "application/octet-stream" or "text/plain", end as false:
    // they say too little about the body.
    if (std::ranges::find(download_types, type) != download_types.end()) return true;
    return std::ranges::any_of(office_type_prefixes,
                               [&](std::string_view prefix) { return type.starts_with(prefix); });
}

}  // namespace harvel::engine
