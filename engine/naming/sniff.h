#pragma once
// The media type of a body from its first bytes, for servers that send
// video as application/octet-stream from a name like watch.php.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace harvel::engine {

// The extension (without dot) of the file type the bytes begin, or none.
std::optional<std::string_view> sniff_media_extension(std::span<const std::uint8_t> head);

// The engine core's name for `sniff_media_extension`.
inline std::optional<std::string_view> sniff_extension(std::span<const std::uint8_t> head) {
    return sniff_media_extension(head);
}
inline std::optional<std::string_view> sniff_extension(std::string_view head) {
    return sniff_media_extension(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
}

}  // namespace harvel::engine
