// A TOML theme file as the theme list and the look read it: parsed, then
// every key applied over the classic look and its colours repaired.

#include "fuzz/fuzz_input.h"
#include "fuzz/theme_reading.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::read_theme("fuzzed.toml", fuzz::text_of(data, size));
    return 0;
}
