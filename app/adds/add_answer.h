#pragma once
// The texts an add answers its asker with: the row's id, a torrent still
// being looked up, or an error record with its code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::app {

// {"id": n, "pending": false}, or {"pending": true} without an id.
std::string add_answer(std::optional<std::uint64_t> id);
// {"error": text, "code": code}, without "code" when none is given.
std::string add_error(std::string_view text, std::optional<std::string_view> code = std::nullopt);

}  // namespace harvel::app
