#pragma once
// One entry of a premium-link service's host list: the domains whose links
// the service unlocks; and the host names one service answers with as a
// whole (`Domains`). Read from the services' answers by the settings'
// reading rules; a missing list is an empty one.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/record_sink.h"

namespace harvel::model {

struct Hoster {
    std::vector<std::string> domains;

    bool operator==(const Hoster&) const = default;
};

struct Domains {
    std::vector<std::string> hosts;

    bool operator==(const Domains&) const = default;
};

}  // namespace harvel::model

namespace harvel::json {

template <>
struct RecordFields<model::Hoster> {
    static constexpr std::string_view name = "Hoster";
    static constexpr std::tuple fields{field<&model::Hoster::domains>("domains")};
};

template <>
struct RecordFields<model::Domains> {
    static constexpr std::string_view name = "Domains";
    static constexpr std::tuple fields{field<&model::Domains::hosts>("hosts")};
};

}  // namespace harvel::json
