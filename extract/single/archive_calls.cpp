/*
 * Loads libarchive's table of calls on first use; the static pointer then answers every later
 * call, null included.
 */
#include "extract/single/archive_calls.h"

namespace harvel::extract {

const ArchiveCalls* libarchive() {
    static const ArchiveCalls* calls = platform::load_library<ArchiveCalls>(
        HARVEL_LIBARCHIVE_SONAME, [](platform::Symbols& symbols, ArchiveCalls& found) { LIBARCHIVE_CALLS(HARVEL_CALL_BIND) });
    return calls;
}

}  // namespace harvel::extract
