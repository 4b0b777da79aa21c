// A path is read as any text is, with a path's name in a type error.

#include "json/path_value.h"

namespace harvel::json {

JsonRead<std::filesystem::path> read_path(const JsonNode& node) {
    auto text = read_string(node, "a path string");
    if (!text) return std::unexpected(std::move(text.error()));
    return std::filesystem::path(std::move(*text));
}

}  // namespace harvel::json
