// What a proxy script's FindProxyForURL returned, read into the ways to
// connect.

#include "engine/pac/pac_proxy.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)engine::parse_pac_result(fuzz::text_of(data, size));
    return 0;
}
