#pragma once
// The built-in file-type icons (the Tango icon theme, public domain), as the
// build wrote them: each under its image source
// "bytes://qrv/file-icon/tango/<16|32|scalable>/<name>.<png|svg>".

#include <cstdint>
#include <span>
#include <string_view>

namespace harvel::ui::fileicons {

struct TangoPicture {
    std::string_view uri;
    std::span<const std::uint8_t> bytes;
};

std::span<const TangoPicture> tango_pictures();

}  // namespace harvel::ui::fileicons
