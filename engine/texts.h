#pragma once
// Small text helpers shared by the engine's log lines and error texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

// "Unlocked through Real-Debrid: a.bin (1.50 MB), from dl.example": what a
// premium-link service made of a link, for the download's log. "?" stands
// for an unknown name or host; the direct link's query never shows.
std::string unlocked_link_sentence(std::string_view service, const std::optional<std::string>& file_name,
                                   std::optional<std::uint64_t> size, std::string_view host);

// Cuts a system text's trailing " (os error N)", surrounding white space and
// trailing full stops: "Connection reset by peer. (os error 104)" gives
// "Connection reset by peer".
std::string strip_os_error(std::string_view text);

// "404 Not Found"; a code without a standard phrase gets "<unknown status code>".
std::string status_text(std::uint16_t status);

}  // namespace harvel::engine
