#pragma once
// yt-dlp's fragment list of one format (DASH above all) read into the same
// pieces an HLS playlist gives. Fragments are clear; one fragment that does
// not read refuses the whole list, and the caller refuses the format.

#include <optional>
#include <string_view>
#include <vector>

#include "json/located_json.h"
#include "tools/pieces/piece.h"

namespace harvel::tools::pieces {

// The pieces of a format object ("fragment_base_url", "fragments"); none
// when the format has no usable, non-empty fragment list.
std::optional<std::vector<Piece>> pieces_from_fragments(const json::JsonNode& format);

// The same from the format object's JSON text; none for text that is not
// one JSON object.
std::optional<std::vector<Piece>> read_format_fragments(std::string_view format_json);

}  // namespace harvel::tools::pieces
