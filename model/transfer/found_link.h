#pragma once
// One link found in a text, a list file or an EF2 export, as the link
// grabber takes it: the address and what an EF2 record says about its
// request. The readers of this folder fill only the address and those
// three fields.

#include <optional>
#include <string>

namespace harvel::model::transfer {

struct FoundLink {
    std::string url;
    std::optional<std::string> referer;
    std::optional<std::string> cookies;
    std::optional<std::string> user_agent;
    std::optional<std::string> name;     // a file name the grabber uses, trimmed, when not empty
    std::optional<std::string> package;  // for the link's package when it has no name yet
    bool private_window = false;
    bool from_click_and_load = false;

    bool operator==(const FoundLink&) const = default;
};

}  // namespace harvel::model::transfer
