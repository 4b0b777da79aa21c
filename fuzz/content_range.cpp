// The Content-Range of a 206 answer.

#include "engine/http/content_range.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::HeaderList headers;
    // The whole input becomes one header value, line breaks included, so the parser sees the bytes
    // uncut.
    headers.add("Content-Range", std::string(fuzz::text_of(data, size)));
    (void)engine::parse_content_range(headers);
    return 0;
}
