// Setting the options, and the callback that puts the client's store into
// each TLS context curl makes.

#include "engine/http/curl_tls.h"

#include <openssl/ssl.h>

namespace harvel::engine {
namespace {

CURLcode install_roots(CURL*, void* ssl_context, void* roots) {
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_context), static_cast<X509_STORE*>(roots));
    return CURLE_OK;
}

}  // namespace

void set_tls_defaults(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy, CURLOPT_PROXY_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // curl loads no bundle of its own: the client's store, which holds the
    // system's roots and this client's extra ones, is all it trusts.
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_PROXY_CAPATH, nullptr);
    // curl 7.87 and later keep a store in the multi handle for reuse by the
    // next connection, which is shared by every client: a client's store
    // (with its extra roots) must never land there.
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
}

void trust_only(CURL* easy, X509_STORE* roots) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &install_roots);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, roots);
}

}  // namespace harvel::engine
