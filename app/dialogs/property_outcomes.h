#pragma once
// What the App does with the results the properties and checksum windows
// handed over since the last frame: each taken once, under the map's lock
// only while it is emptied. A properties change set replaces the row's
// description, login and referer, switches its route, gives it a new
// address (its resume sidecar following, nothing else of it changed) and
// moves it to a new folder; an expected checksum is set and logged.

#include <cstdint>
#include <vector>

namespace harvel::app {

class App;

void apply_property_results(App& app);
void apply_checksum_results(App& app);

}  // namespace harvel::app
