// A list file's text as an import reads it: an export's records, or a
// text, web page or CSV scanned for addresses.

#include "fuzz/fuzz_input.h"
#include "model/transfer/links_in_text.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)model::transfer::links_in_text(fuzz::text_of(data, size));
    return 0;
}
