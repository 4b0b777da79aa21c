#pragma once
// The matchers of the capture rules: an address's host, "*" patterns over
// whole texts, the capture's own site patterns (a plain word covers its
// subdomains, unlike the program's site lists), address patterns, file
// types, torrents and small files. Only ASCII letter case is folded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/capture/capture_rules.h"

namespace harvel::ipc {

// Lower case, without scheme, user, port, path and trailing dots; a
// bracketed IPv6 host without its brackets. May be empty.
std::string host_of(std::string_view address);

// "*" stands for any run of bytes; the whole text must match.
bool glob_matches(std::string_view pattern, std::string_view text);

// One word of a capture site list against a host.
bool capture_site_matches(std::string_view host, std::string_view pattern);

// Any word of the white-space separated list; a word without a leading
// "*" covers the subdomains of what it names too.
bool site_list_matches(std::string_view list, std::string_view host);

// An address pattern: one with "://" against the whole address, any other
// against the address without its scheme. Blank patterns match nothing.
bool address_matches(std::string_view pattern, std::string_view address);

// The file name's type is in the list (the program's own file-type test).
bool type_matches(std::string_view list, std::string_view file_name);

// By the file name, the address's path or the content type.
bool is_torrent(std::string_view address, std::string_view file_name, std::optional<std::string_view> content_type);

// A known, non-zero size below the rules' least size.
bool is_small(const CaptureRules& rules, std::optional<std::uint64_t> size);

}  // namespace harvel::ipc
