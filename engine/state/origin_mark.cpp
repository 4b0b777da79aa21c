#include "engine/state/origin_mark.h"

#include <sys/xattr.h>

namespace harvel::engine {
namespace {

constexpr const char* origin_attribute = "user.xdg.origin.url";
constexpr const char* referrer_attribute = "user.xdg.referrer.url";

// A value ends at its first line break: what follows could pose as more
// lines to a tool that lists the attributes.
std::string_view first_line(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

bool set_attribute(const std::filesystem::path& file, const char* name, std::string_view value) {
    return ::setxattr(file.c_str(), name, value.data(), value.size(), 0) == 0;
}

}  // namespace

std::optional<std::string> address_without_userinfo(std::string_view address) {
    auto parsed = Url::parse(address);
    if (!parsed) return std::nullopt;
    if (!parsed->user() && !parsed->password()) return parsed->text();
    // The userinfo sits between "//" and the last "@" before the path.
    const std::string& text = parsed->text();
    const auto start = text.find("//");
    if (start == std::string::npos) return text;
    const auto path_start = text.find_first_of("/?#", start + 2);
    const auto at = text.rfind('@', path_start == std::string::npos ? text.size() : path_start);
    if (at == std::string::npos || at < start) return text;
    return text.substr(0, start + 2) + text.substr(at + 1);
}

bool write_origin_mark(const std::filesystem::path& file, const Url& address,
                       const std::optional<std::string>& referrer) {
    const auto origin = address_without_userinfo(address.text());
    if (!origin || !write_origin_text(file, *origin)) return false;
    // Only a web page counts as where a file came from, as browsers mark it.
    if (referrer && referrer->starts_with("http")) {
        if (auto clean = address_without_userinfo(first_line(*referrer)))
            set_attribute(file, referrer_attribute, first_line(*clean));
    }
    return true;
}

bool write_origin_text(const std::filesystem::path& file, std::string_view origin) {
    return set_attribute(file, origin_attribute, first_line(origin));
}

}  // namespace harvel::engine
