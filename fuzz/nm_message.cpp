// One native message's body as harvel-nmhost reads it.

#include "fuzz/fuzz_input.h"
#include "nmhost/message.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)nmhost::parse_message(fuzz::text_of(data, size));
    return 0;
}
