#pragma once
// The crash test: with QRV_CRASH_TEST=1, the show word "crash-test:<word>"
// makes the window thread crash, panic, abort, hang or spin, so the whole
// reporting chain can be tried. Without the switch nothing happens.

#include <string_view>

namespace harvel::app {

void crash_test(std::string_view word);

}  // namespace harvel::app
