/*
 * Takes the limit from the environment once per process, with 180 seconds for a value that isn't a
 * plain whole number.
 */
#include "torrent/intake/list_limit.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace harvel::torrent {

namespace {
constexpr std::chrono::seconds usual_limit{180};
}

std::chrono::milliseconds list_limit_of(const char* value) {
    if (value == nullptr) return usual_limit;
    const std::string_view text(value);
    std::uint32_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The number must fill the whole text: "30s" gives the usual limit, as does 4294967296, which
    // doesn't fit. "0" is accepted and means no wait.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return usual_limit;
    return std::chrono::seconds(seconds);
}

std::chrono::milliseconds torrent_list_limit() {
    static const std::chrono::milliseconds limit = list_limit_of(std::getenv("QRV_TEST_TORRENT_LIST_SECONDS"));
    return limit;
}

}  // namespace harvel::torrent
