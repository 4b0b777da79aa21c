#pragma once
// The small address and name rules the host applies before anything goes
// on: which schemes the program downloads, which page addresses are passed
// on at all, the file name a download would get, and the fetch's Referer
// and Origin for a video.

#include <optional>
#include <string>
#include <string_view>

#include "nmhost/message.h"

namespace harvel::nmhost {

// Longest page address passed on, as browsers bound them.
inline constexpr std::size_t page_address_limit = 8192;

// http, https, ftp, ftps or ftpes before the first "://", ASCII case aside.
bool downloadable_scheme(std::string_view address);

// The trimmed address when it is an http(s) address without blanks or
// control characters and at most `page_address_limit` bytes long.
std::optional<std::string> clean_web_address(const std::optional<std::string>& address);

// The last part of the browser's file name, else of the address's path;
// may be empty.
std::string download_file_name(const Message& message);

std::string fetched_with_referer(const FetchedWith& fetched, std::string_view fallback);
std::optional<std::string> fetched_with_origin(const FetchedWith& fetched, bool wanted);

// "http://" or "https://" exactly, as the extension writes web addresses.
bool is_web_address(std::string_view address);

// The text unless it is empty.
std::optional<std::string> unless_empty(std::optional<std::string> text);

// The text cut to its first `count` characters (not bytes).
std::string first_characters(std::string_view text, std::size_t count);

}  // namespace harvel::nmhost
