// The short, untranslated form of a premium-link refusal that logs and the
// engine's own error text show.

#include "engine/web/debrid_error.h"

#include <array>

namespace harvel::engine {

std::string DebridError::log_text() const {
    static constexpr std::array<std::string_view, 14> words{
        "sign-in refused",       "this computer needs approval", "account blocked",
        "not a premium account", "file host down",               "host limit reached",
        "too many active downloads", "address refused",          "file unavailable",
        "file refused",          "password needed",              "too many requests",
        "service down",          "torrent unavailable",
    };
    if (kind == Kind::UnsafeName) return "unsafe file name: " + text;
    if (kind == Kind::Other) return text;
    return std::string(words[static_cast<std::size_t>(kind)]);
}

}  // namespace harvel::engine
