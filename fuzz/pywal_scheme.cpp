// pywal's colors.json (or any JSON theme file): read, turned into a theme
// document when it is pywal's, then applied as a theme.

#include "fuzz/fuzz_input.h"
#include "fuzz/theme_reading.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::read_theme("colors.json", fuzz::text_of(data, size));
    return 0;
}
