#pragma once
// The renderer's testing switches: each acts only in the off-screen test
// mode (QRV_OFFSCREEN=1), so a user's stray variable never changes how the
// window draws. Parsers are pure for the tables; the readers take the
// environment once.

#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::ui::host {

// Off-screen and the value "1".
bool test_switch_on(const char* name);
// The value in the off-screen test mode, else none.
std::optional<std::string_view> test_switch_value(const char* name);

// Trimmed, an optional '+', decimal digits only, no overflow: 250, +250;
// not -5, abc, a lone sign.
std::optional<std::uint64_t> parse_slow_start(std::string_view text);

struct ClaimedVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    bool operator==(const ClaimedVersion&) const = default;
};
// "M.N", each part an optional '+' and digits within 32 bits.
std::optional<ClaimedVersion> parse_gl_version(std::string_view text);

}  // namespace harvel::ui::host
