#pragma once
// The browsers the capture settings know by name: a stored list gains each
// browser a later version learned of, switched on, so a new browser is
// captured without the user having to find it in the options, and loses
// the browsers of other systems that earlier versions listed.

#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace harvel::model::store {

using BrowserEntry = std::tuple<std::string, bool>;  // a browser's name, and whether it is captured

// Appends every name of `known` that `browsers` lacks (compared exactly),
// switched on, in the order of `known`; existing entries keep their place
// and flag.
void add_missing_browsers(std::vector<BrowserEntry>& browsers, std::span<const BrowserEntry> known);
// Removes every entry named in `gone` (compared exactly).
void drop_browsers(std::vector<BrowserEntry>& browsers, std::span<const std::string_view> gone);

}  // namespace harvel::model::store
