#pragma once
// Telling a web page from a file: by the Content-Type, by the name and by
// the first bytes of a body. Sites answer a file link with a waiting page, a
// captcha or a sign-in form, and that page must not be saved as the file.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/http/headers.h"
#include "engine/url.h"

namespace harvel::engine {

// The fixed extension lists (without dot, compared ignoring ASCII case).
std::span<const std::string_view> page_extensions();        // htm, html, xhtml, shtml
std::span<const std::string_view> file_extensions();        // the 78 types that are never pages
std::span<const std::string_view> old_office_extensions();  // doc, dot, xls, ppt, pps

// "text/html" or "application/xhtml+xml", parameters ignored.
bool is_html_type(std::string_view content_type);
// is_html_type of the Content-Type; false when it is absent or unreadable.
bool is_html_response(const HeaderList& headers);

// The bytes begin like a page ("<!doctype html", "<html", "<head", "<body",
// "<title", "<meta", "<script", "<!--") after an optional UTF-8 byte-order
// mark and blanks; only the first 16 bytes after those are looked at.
bool looks_like_html(std::string_view head);
bool looks_like_html(std::span<const std::uint8_t> head);

// The file name's extension (after its last dot; ".bashrc" has none) is
// valid UTF-8 and one of `extensions`.
bool extension_in(std::string_view name, std::span<const std::string_view> extensions);

// The type is a page type, or the name has a page extension.
bool is_page_name(std::optional<std::string_view> name,
                  std::optional<std::string_view> content_type);

// Whether the download is expected to be a file rather than a page, from what
// the browser reported (type and size) and the name (given, else taken from
// the address alone).
bool expects_file(std::optional<std::string_view> reported_type,
                  std::optional<std::uint64_t> reported_size, std::optional<std::string_view> name,
                  const Url& address);

// Whether a body that starts like a page means the server sent the wrong
// thing for this type and name. Old office files are excluded: their
// extensions are also used for HTML pages saved as documents.
bool expects_binary_body(std::optional<std::string_view> content_type, std::string_view name);

}  // namespace harvel::engine
