// A Base16 YAML scheme: its lines read into nine colours, then applied as
// a theme.

#include "fuzz/fuzz_input.h"
#include "fuzz/theme_reading.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::read_theme("scheme.yaml", fuzz::text_of(data, size));
    return 0;
}
