/*
 * Makes throwaway X.509 certificates with OpenSSL: a P-256 CA that signs itself, and leaves signed
 * with that CA's key. Both start in new_certificate, which fills in the common fields, then get an
 * issuer and extensions, and are signed last because the signature covers everything before it. A
 * CA has to exist before its leaves, which take their issuer name and key identifier from it.
 * Checked OpenSSL failures become exceptions, and two helpers export a certificate as DER or PEM.
 */
#include "test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace harvel::engine {
namespace {

// Grows with each certificate made in the process, so two leaves of one CA never share a serial
// number.
long next_serial = 1;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// The context gives OpenSSL the issuer, which the authority key identifier is read from.
// X509_add_ext appends a copy at position -1, so the extension made here is still ours to free.
void add_extension(X509* certificate, const X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, const_cast<X509*>(issuer), certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

X509Ptr new_certificate(const std::string& subject, EVP_PKEY* key, long from_days,
                        long until_days) {
    X509Ptr certificate(X509_new());
    check(certificate != nullptr, "X509_new");
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), next_serial++);
    // Days are relative to now and may be negative: -1 becomes -86,400 seconds, a start one day
    // ago.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), from_days * 24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), until_days * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
    // The certificate takes its own reference, so the caller keeps its key.
    X509_set_pubkey(certificate.get(), key);
    return certificate;
}

}  // namespace

TestCertificate make_test_ca(const std::string& name) {
    EvpPkeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EVP_EC_gen");
    X509Ptr certificate = new_certificate(name, key.get(), -1, 365);
    // Its own subject as issuer makes this a self-signed root.
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(certificate.get()));
    add_extension(certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    add_extension(certificate.get(), certificate.get(), NID_key_usage,
                  "critical,keyCertSign,cRLSign");
    // Hashes the public key, which new_certificate has already set. Leaves need this extension on
    // the CA, since their "keyid:always" fails without it.
    add_extension(certificate.get(), certificate.get(), NID_subject_key_identifier, "hash");
    // X509_sign returns the signature's size, so anything above zero is success.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "sign CA");
    return {std::move(key), std::move(certificate)};
}

TestCertificate make_test_leaf(const TestCertificate& ca, const LeafOptions& options) {
    EvpPkeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EVP_EC_gen");
    X509Ptr certificate =
        new_certificate(options.host, key.get(), options.valid_from_days, options.valid_until_days);
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(ca.certificate.get()));
    // OpenSSL matches a host against the DNS names and ignores the common name once there is one.
    const std::string names = "DNS:" + options.host;
    add_extension(certificate.get(), ca.certificate.get(), NID_subject_alt_name, names.c_str());
    add_extension(certificate.get(), ca.certificate.get(), NID_ext_key_usage,
                  options.for_servers ? "serverAuth" : "clientAuth");
    add_extension(certificate.get(), ca.certificate.get(), NID_authority_key_identifier,
                  "keyid:always");
    check(X509_sign(certificate.get(), ca.key.get(), EVP_sha256()) > 0, "sign leaf");
    return {std::move(key), std::move(certificate)};
}

DerCertificate der_of(const X509* certificate) {
    unsigned char* bytes = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, so it must be released with
    // OPENSSL_free after the copy.
    const int size = i2d_X509(certificate, &bytes);
    check(size > 0, "i2d_X509");
    DerCertificate der(bytes, bytes + size);
    OPENSSL_free(bytes);
    return der;
}

std::string pem_of(const X509* certificate) {
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, const_cast<X509*>(certificate));
    char* data = nullptr;
    // The data still belongs to the BIO and has no terminator, so it is copied by its size before
    // BIO_free.
    const long size = BIO_get_mem_data(memory, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(memory);
    return pem;
}

}  // namespace harvel::engine
