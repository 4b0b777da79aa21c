// A translation catalogue's text as the catalogue set reads it; the first
// byte gives the language's count of plural forms (1 to 6).

#include "fuzz/fuzz_input.h"
#include "i18n/catalog_format.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    (void)i18n::parse_catalog(fuzz::text_of(data + 1, size - 1), data[0] % 6 + 1);
    return 0;
}
