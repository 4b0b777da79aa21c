#pragma once
// The rows of a list file read apart from the rest of its text, a run of
// them on each of a few threads, with the same outcome as reading them one
// by one in the file: a row that reads takes its slot, a refused row keeps
// its text and its first fault, placed in the whole text.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/located_json.h"
#include "model/records/item.h"
#include "model/store/detail/item_spans.h"
#include "model/store/row_digest.h"

namespace harvel::model::store::detail {

// Called with a part of the text no longer needed; it may be handed back
// to the system.
using TextRelease = std::function<void(std::string_view part)>;

struct RefusedRow {
    std::size_t index = 0;  // among the spans
    json::JsonReadError fault;  // its offset counted in the whole text
    std::string text;
};

struct RowsApart {
    std::vector<Item> rows;  // one per span; a refused row's slot stays empty
    std::vector<RefusedRow> refused;  // in the spans' order
};

// None when a row is not JSON at all: then the whole text must be read
// the common way, whose words for that fault are the ones shown. Given
// `hashes`, each span's bytes_digest goes there too, taken while its bytes
// are at hand.
std::optional<RowsApart> read_rows_apart(std::string_view text, const std::vector<TextSpan>& spans,
                                         const TextRelease& release, std::vector<RowDigest>* hashes = nullptr);

}  // namespace harvel::model::store::detail
