// A downloaded peer blocklist as the converter reads it (DAT or P2P lines,
// plain or gzip), then the kept form as the session reads it back. The
// kept form must convert to itself, range for range.

#include <string>

#include "fuzz/fuzz_input.h"
#include "torrent/blocklist/blocklist_convert.h"
#include "torrent/session/blocklist_load.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text_of(data, size);
    const auto converted = torrent::convert_blocklist(bytes);
    (void)torrent::read_blocklist(bytes);
    if (!converted) return 0;
    const auto again = torrent::convert_blocklist(converted->text);
    if (!again || again->text != converted->text || again->ranges != converted->ranges || again->skipped != 0)
        __builtin_trap();
    const auto loaded = torrent::read_blocklist(converted->text);
    if (!loaded || loaded->ranges != converted->ranges) __builtin_trap();
    return 0;
}
