#include "platform/x11/xsettings.h"

#include <cstdint>
#include <string>

namespace harvel::platform::x11 {
namespace {

constexpr std::uint8_t type_integer = 0;
constexpr std::uint8_t type_string = 1;
constexpr std::uint8_t type_colour = 2;
// Xft/DPI counts 1024ths of a dot per inch.
constexpr double dpi_unit = 1024.0;

// The settings' bytes, read in the byte order their first byte names.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool big_endian = false;

    bool skip(std::size_t count) {
        if (bytes_.size() - at_ < count) return failed();
        at_ += count;
        return true;
    }
    // A field of `count` bytes padded to a multiple of four.
    bool skip_padded(std::size_t count) { return skip(count) && skip((4 - count % 4) % 4); }
    std::optional<std::uint32_t> number(std::size_t width) {
        if (bytes_.size() - at_ < width) {
            failed();
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes_[at_ + (big_endian ? i : width - 1 - i)]);
            value = value << 8 | byte;
        }
        at_ += width;
        return value;
    }
    std::optional<std::string_view> text(std::size_t length) {
        if (bytes_.size() - at_ < length) {
            failed();
            return std::nullopt;
        }
        const std::string_view out = bytes_.substr(at_, length);
        if (!skip_padded(length)) return std::nullopt;
        return out;
    }

private:
    bool failed() {
        at_ = bytes_.size();
        return false;
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

DesktopTextSettings parse_xsettings(std::string_view bytes) {
    DesktopTextSettings found;
    Reader reader(bytes);
    if (bytes.empty()) return found;
    reader.big_endian = bytes[0] != 0;
    if (!reader.skip(4) || !reader.number(4)) return found;  // order, padding, serial
    const auto count = reader.number(4);
    if (!count) return found;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = reader.number(1);
        if (!type || !reader.skip(1)) return found;
        const auto name_length = reader.number(2);
        if (!name_length) return found;
        const auto name = reader.text(*name_length);
        if (!name || !reader.number(4)) return found;  // the setting's serial
        if (*type == type_integer) {
            const auto value = reader.number(4);
            if (!value) return found;
            if (*name == "Xft/DPI" && static_cast<std::int32_t>(*value) > 0)
                found.dpi = static_cast<std::int32_t>(*value) / dpi_unit;
            if (*name == "Gtk/AutoMnemonics") found.auto_mnemonics = *value != 0;
        } else if (*type == type_string) {
            const auto length = reader.number(4);
            if (!length) return found;
            const auto value = reader.text(*length);
            if (!value) return found;
            if (*name == "Gtk/FontName") found.font_name = std::string(*value);
        } else if (*type == type_colour) {
            if (!reader.skip(8)) return found;
        } else {
            return found;  // an unknown type's length is unknown
        }
    }
    return found;
}

}  // namespace harvel::platform::x11
