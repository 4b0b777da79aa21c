#pragma once
// Naming the file of an answer.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http/response_head.h"

namespace harvel::engine {

struct DownloadOptions;

// Whether the answer leaves the file without a usable type, so its first
// bytes must tell it. `suggested_name` is the name a link resolver's
// first-request hint suggested; a non-blank one decides unless the answer
// names the file itself (Content-Disposition).
bool needs_type_sniff(const ResponseHead& response, std::optional<std::string_view> suggested_name);

// The file name for the answer: the hint's suggestion (made safe) when it is
// non-blank and the answer has no Content-Disposition, else the name from
// the answer's address, Content-Disposition and Content-Type with the
// extension hint and the options' name hint.
std::string file_name_for_response(const ResponseHead& response,
                                   std::optional<std::string_view> extension_hint,
                                   std::optional<std::string_view> suggested_name,
                                   const DownloadOptions& options);

// The path's file name as text; none when absent, empty or not valid UTF-8.
std::optional<std::string> file_name_text(const std::optional<std::filesystem::path>& path);

}  // namespace harvel::engine
