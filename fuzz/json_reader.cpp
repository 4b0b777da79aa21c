// The strict JSON reader every stored record and channel line goes
// through, with the place and kind of its errors as they are reported.

#include "fuzz/fuzz_input.h"
#include "json/located_json.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text_of(data, size);
    auto tree = json::parse_located_json(text);
    if (!tree) {
        (void)json::describe(tree.error(), text);
        (void)json::error_kind_name(json::error_kind(tree.error()));
    }
    return 0;
}
