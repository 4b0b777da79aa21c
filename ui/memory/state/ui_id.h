#pragma once
// The ids values are kept under between frames: a root id from a text, a
// child id from a parent and a text, a pair id from a text and a value.
// Every part is hashed with its length in front, so ("pick", "a") never
// meets the root "picka" nor ("pic", "ka"). Stable within a run.

#include <cstdint>
#include <string_view>

namespace harvel::ui::memory {

using UiId = std::uint64_t;

UiId root_id(std::string_view text);
UiId child_id(UiId parent, std::string_view text);
UiId pair_id(std::string_view text, std::string_view value);
UiId pair_id(std::string_view text, std::uint64_t value);
// A longer tuple hashed into one id: each call adds one part.
UiId with_part(UiId id, std::string_view part);
UiId with_part(UiId id, std::uint64_t part);

}  // namespace harvel::ui::memory
