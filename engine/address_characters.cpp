/*
 * Runs the two character checks in a fixed order, so an address holding both kinds is refused with
 * the control character's text.
 */
#include "engine/address_characters.h"

#include "engine/url.h"
#include "i18n/control_characters.h"
#include "i18n/invisible_characters.h"

namespace harvel::engine {

std::optional<std::string_view> hidden_character_refusal(std::string_view address) {
    if (i18n::has_control_character(address)) return control_character_text;
    if (i18n::has_invisible_character(address)) return invisible_character_text;
    return std::nullopt;
}

}  // namespace harvel::engine
