#pragma once
// The TLS options every curl transfer of the engine sets: TLS 1.2 at least,
// no CA bundle or CA cache of curl's own, and the one store its client
// trusts put into every TLS context curl makes (the proxy's included).

#include <curl/curl.h>
#include <openssl/x509.h>

namespace harvel::engine {

// Transfer thread, while the handle is set up.
void set_tls_defaults(CURL* easy);
// `roots` must outlive the transfer.
void trust_only(CURL* easy, X509_STORE* roots);

}  // namespace harvel::engine
