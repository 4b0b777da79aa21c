/*
 * Builds a self-signed CA and a server certificate signed by it, all in memory, and hands them
 * back as PEM, with the CA also as DER. make_server_credentials creates both keys, has
 * new_certificate fill in the basic fields, then sets issuers and extensions. Signing comes after
 * that, because a signature covers all those fields. The CA's key is dropped on return, so the
 * result can't be used to sign further certificates.
 */
#include "testing/detail/test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>

namespace harvel::testing::detail {
namespace {

struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Certificate = std::unique_ptr<X509, Free>;

// The context tells OpenSSL which certificates "hash" and "keyid" values are computed from.
// X509_add_ext stores a copy, so the extension is freed here whether or not adding worked.
bool add_extension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension == nullptr) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

Certificate new_certificate(const char* subject, EVP_PKEY* key, long serial) {
    Certificate certificate(X509_new());
    if (!certificate) return nullptr;
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    // Starting a day back keeps the certificate valid for a peer whose clock runs somewhat behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 30 * 24 * 3600);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject), -1, -1, 0);
    X509_set_pubkey(certificate.get(), key);
    return certificate;
}

std::string pem_text(BIO* bio) {
    char* data = nullptr;
    // The pointer refers to memory the BIO still owns, so the text is copied out before the caller
    // frees the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string certificate_pem(X509* certificate) {
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificate);
    return pem_text(bio.get());
}

std::string key_pem(EVP_PKEY* key) {
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    // With no cipher given, the key is written unencrypted and loads without a passphrase.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return pem_text(bio.get());
}

}  // namespace

std::expected<ServerCredentials, std::string> make_server_credentials(
    const std::string& alt_names) {
    const Key ca_key(EVP_EC_gen("P-256"));
    const Key server_key(EVP_EC_gen("P-256"));
    if (!ca_key || !server_key) return std::unexpected(std::string("cannot make keys"));

    const Certificate ca = new_certificate("Harvel test CA", ca_key.get(), 1);
    const Certificate server = new_certificate("Harvel test server", server_key.get(), 2);
    if (!ca || !server) return std::unexpected(std::string("cannot make certificates"));
    // Issuer equal to subject makes the CA a self-signed root.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    // Order matters: "keyid:always" copies the CA's subject key identifier and fails if there is
    // none, so the CA's extensions come first. The chain stops at the first failure.
    const bool extended =
        add_extension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE") &&
        add_extension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") &&
        add_extension(ca.get(), ca.get(), NID_subject_key_identifier, "hash") &&
        add_extension(server.get(), ca.get(), NID_subject_alt_name, alt_names) &&
        add_extension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth") &&
        add_extension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    // X509_sign returns the signature's size, so zero or less means failure. Both certificates are
    // signed with the CA's key.
    if (!extended || X509_sign(ca.get(), ca_key.get(), EVP_sha256()) <= 0 ||
        X509_sign(server.get(), ca_key.get(), EVP_sha256()) <= 0) {
        return std::unexpected(std::string("cannot sign certificates"));
    }

    unsigned char* der = nullptr;
    // A null pointer makes i2d_X509 allocate the buffer itself, which is why OPENSSL_free releases
    // it after the copy.
    const int der_size = i2d_X509(ca.get(), &der);
    if (der_size <= 0) return std::unexpected(std::string("cannot encode the CA"));
    ServerCredentials credentials{.ca_pem = certificate_pem(ca.get()),
                                  .ca_der = std::vector<std::uint8_t>(der, der + der_size),
                                  .certificate_pem = certificate_pem(server.get()),
                                  .key_pem = key_pem(server_key.get())};
    OPENSSL_free(der);
    return credentials;
}

}  // namespace harvel::testing::detail
