#pragma once
// curl_global_init must run once, before any other curl call and while no
// other thread uses curl; every entry of the transport calls this first.

namespace harvel::engine {

void ensure_curl_initialized();

}  // namespace harvel::engine
