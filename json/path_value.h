#pragma once
// File paths as stored records hold them: a JSON string of the path's
// bytes. Linux paths are bytes, JSON texts are not: a path that is not
// UTF-8 cannot be written, and spoils the whole output with a text that
// says so.

#include <filesystem>

#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::json {

inline constexpr std::string_view path_not_utf8 = "path contains invalid UTF-8 characters";

JsonRead<std::filesystem::path> read_path(const JsonNode& node);

template <>
inline constexpr auto scalar_reader<std::filesystem::path> = &read_path;

inline void write_value(CompactWriter& writer, const std::filesystem::path& path) {
    writer.string(path.native(), path_not_utf8);
}

}  // namespace harvel::json
