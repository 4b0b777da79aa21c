/*
 * Ties OpenSSL's C objects to smart pointers, so that each is released on every way out of a
 * scope, early error returns included.
 */
#pragma once
// Owners of OpenSSL objects, each freed with its own function.

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace harvel::engine {

// The pointer's type picks the overload. A shared_ptr given this deleter calls it even for a null
// pointer, which OpenSSL's free functions ignore.
struct OpenSslFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    void operator()(SSL* connection) const { SSL_free(connection); }
};

using X509Ptr = std::unique_ptr<X509, OpenSslFree>;
using X509StorePtr = std::unique_ptr<X509_STORE, OpenSslFree>;
using X509StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, OpenSslFree>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using SslCtxPtr = std::unique_ptr<SSL_CTX, OpenSslFree>;
using SslPtr = std::unique_ptr<SSL, OpenSslFree>;

}  // namespace harvel::engine
