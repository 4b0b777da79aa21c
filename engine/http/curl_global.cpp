// The initialisation kept to one call, however many threads reach it first.

#include "engine/http/curl_global.h"

#include <curl/curl.h>

namespace harvel::engine {

void ensure_curl_initialized() {
    // A function-local static is initialised exactly once even when threads
    // race to it. curl_global_cleanup is never called: a client may still
    // be torn down while the process exits.
    static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialized;
}

}  // namespace harvel::engine
