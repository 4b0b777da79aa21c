#pragma once
// The answers as a client reads them: stricter than the window side's own
// tables, a member the answer cannot do without is required, so "{}" is no
// error answer and a list without its rows is no list. The command line and
// harvel-mcp read by these, with the record reader's words and places.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/answers/answers.h"
#include "json/located_json.h"

namespace harvel::ipc {

// An object whose "error" is a text and whose "code" is absent, null or a
// text, whatever else it holds; none for every other answer.
std::optional<ErrorAnswer> read_error_answer(std::string_view text);

// All four members required.
json::JsonRead<PairAnswer> read_pair_answer(std::string_view text);

// `downloads` and `speed` required, the rest defaulted; every member of a
// row required but `size`, `added` (which the array form must still give),
// `category` and `error`.
json::JsonRead<ListAnswer> read_list_answer(std::string_view text);

}  // namespace harvel::ipc
