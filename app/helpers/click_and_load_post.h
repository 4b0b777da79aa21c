#pragma once
// One post the Click'n'Load listener queued for the application, as far as
// the application's helpers read it: the links in posted order, the
// package, a further text, the site it came from and the listener's count.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harvel::app {

struct ClickAndLoadPost {
    std::vector<std::string> links;
    std::optional<std::string> package;
    std::optional<std::string> further_text;
    std::optional<std::string> site;
    std::uint64_t count = 0;

    bool operator==(const ClickAndLoadPost&) const = default;
};

}  // namespace harvel::app
