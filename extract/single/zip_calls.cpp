/*
 * Loads libzip's table of calls on first use and returns the same pointer, or null, afterwards.
 */
#include "extract/single/zip_calls.h"

namespace harvel::extract {

const ZipCalls* libzip() {
    static const ZipCalls* calls = platform::load_library<ZipCalls>(
        HARVEL_LIBZIP_SONAME, [](platform::Symbols& symbols, ZipCalls& found) { LIBZIP_CALLS(HARVEL_CALL_BIND) });
    return calls;
}

}  // namespace harvel::extract
