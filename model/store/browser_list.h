#pragma once
// The browsers the capture settings know by name: a stored list gains each
// browser a later version learned of, switched on, so a new browser is
// captured without the user having to find it in the options.

#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace harvel::model::store {

using BrowserEntry = std::tuple<std::string, bool>;  // a browser's name, and whether it is captured

// Appends every name of `known` that `browsers` lacks (compared exactly),
// switched on, in the order of `known`; existing entries keep their place
// and flag.
void add_missing_browsers(std::vector<BrowserEntry>& browsers, std::span<const BrowserEntry> known);

}  // namespace harvel::model::store
