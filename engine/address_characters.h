#pragma once
// Every road's one check of an address's characters: a control character
// (i18n/control_characters.h) or an invisible one
// (i18n/invisible_characters.h) refuses it, with the reason.

#include <optional>
#include <string_view>

namespace harvel::engine {

inline constexpr std::string_view invisible_character_text = "the address holds an invisible character";

// engine::control_character_text or invisible_character_text; none when
// the address holds neither kind.
std::optional<std::string_view> hidden_character_refusal(std::string_view address);

}  // namespace harvel::engine
