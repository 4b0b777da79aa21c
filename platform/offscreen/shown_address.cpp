#include "platform/offscreen/shown_address.h"

namespace harvel::platform {
namespace {

bool ends_authority(char c) {
    return c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' ||
           c == '\'' || c == '<' || c == '>';
}

}  // namespace

std::string without_password(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t mark = text.find("://"); mark != std::string_view::npos; mark = text.find("://", mark + 3)) {
        const std::size_t start = mark + 3;
        std::size_t end = start;
        while (end < text.size() && !ends_authority(text[end])) ++end;
        const std::string_view authority = text.substr(start, end - start);
        const std::size_t at = authority.rfind('@');
        if (at == std::string_view::npos) continue;
        const std::size_t colon = authority.substr(0, at).find(':');
        if (colon == std::string_view::npos) continue;
        shown.append(text.substr(copied, start + colon - copied));
        copied = start + at;
    }
    shown.append(text.substr(copied));
    return shown;
}

}  // namespace harvel::platform
