/*
 * Trims and tests the address once per process and keeps the outcome, so a later change of the
 * environment goes unseen.
 */
#include "model/remote/remote_public_url.h"

#include <cstdlib>

#include "engine/naming/unicode_text.h"
#include "model/remote/switch_text.h"

namespace harvel::model {

std::optional<std::string> public_url_from(const char* value) {
    const std::optional<std::string> text = utf8_switch_value(value);
    if (!text) return std::nullopt;
    // `address` only views into `text`, so the result is copied out before `text` ends.
    const std::string_view address = engine::trim_white_space(*text);
    if (!address.starts_with("https://")) return std::nullopt;
    return std::string(address);
}

std::optional<std::string> remote_public_url() {
    static const std::optional<std::string> address = public_url_from(std::getenv("QRV_REMOTE_URL"));
    return address;
}

}  // namespace harvel::model
