// P-256 keys, serials from one counter, and the extensions each kind needs:
// a CA's constraints, a leaf's names and usage; any failure aborts the test.

#include "testing/test_pki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace harvel::testing {
namespace {

using CertificatePtr = std::unique_ptr<X509, TestCertificate::Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, TestCertificate::Free>;

// Lets BioPtr release the BIO on every return path of the PEM functions.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

// Shared by all CAs and self-signed certificates of the process, so no two get the same serial,
// even when made on different threads.
std::atomic<long> next_serial{1};

// A test without its certificates cannot run at all.
void check(bool ok, const char* what) {
    // `what` names the failed call, which is the one clue left on stderr before the abort.
    if (ok) return;
    std::fprintf(stderr, "test_pki: %s failed\n", what);
    std::abort();
}

KeyPtr new_key() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EVP_EC_gen");
    return key;
}

// Adds one extension from its OpenSSL text form, such as "critical,CA:TRUE". The certificate needs
// its public key by then, and must not be signed yet, because the signature covers the extensions.
void add_extension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context lets values refer to the certificates: "hash" is computed from the subject's
    // public key, and "keyid:always" copies the issuer's key identifier.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "X509V3_EXT_conf_nid");
    check(X509_add_ext(certificate, extension, -1) == 1, "X509_add_ext");
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// Leaves the certificate without issuer, extensions and signature, which the callers add in that
// order. The key stays the caller's; the certificate takes its own reference.
CertificatePtr new_certificate(const std::string& subject, EVP_PKEY* key, long from_days,
                               long until_days) {
    CertificatePtr certificate(X509_new());
    check(certificate != nullptr, "X509_new");
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), next_serial++);
    // Both limits are offsets from now: -1 day is 86400 seconds ago, so the certificate is already
    // valid. A negative until_days makes one that has expired.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), from_days * 24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), until_days * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
    X509_set_pubkey(certificate.get(), key);
    return certificate;
}

std::string alt_names(const LeafOptions& wanted) {
    std::string names;
    for (const auto& dns : wanted.dns_names) names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    for (const auto& ip : wanted.ip_addresses) names += (names.empty() ? "IP:" : ",IP:") + ip;
    return names;
}

std::string pem_text(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO and has no terminating zero, so it is copied by length while the
    // BIO is alive.
    return std::string(data, static_cast<std::size_t>(size));
}

BioPtr memory_bio() {
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(bio != nullptr, "BIO_new");
    return bio;
}

// Returns an unsigned certificate: the caller adds what else it needs and signs last. A null
// issuer means the certificate is its own issuer.
CertificatePtr leaf(const LeafOptions& wanted, EVP_PKEY* key, X509* issuer) {
    const std::string subject = wanted.dns_names.empty() ? "test leaf" : wanted.dns_names.front();
    CertificatePtr certificate =
        new_certificate(subject, key, wanted.valid_from_days, wanted.valid_until_days);
    X509* signer = issuer != nullptr ? issuer : certificate.get();
    // Verifiers find the issuer by this name, so it must match the signer's subject exactly.
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    add_extension(certificate.get(), signer, NID_subject_alt_name, alt_names(wanted));
    add_extension(certificate.get(), signer, NID_ext_key_usage,
                  wanted.for_servers ? "serverAuth" : "clientAuth");
    return certificate;
}

}  // namespace

void TestCertificate::Free::operator()(X509* certificate) const { X509_free(certificate); }

void TestCertificate::Free::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

std::vector<std::uint8_t> TestCertificate::der() const {
    unsigned char* bytes = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, which is why it is released with
    // OPENSSL_free after the copy.
    const int size = i2d_X509(certificate.get(), &bytes);
    check(size > 0, "i2d_X509");
    std::vector<std::uint8_t> der(bytes, bytes + size);
    OPENSSL_free(bytes);
    return der;
}

std::string TestCertificate::certificate_pem() const {
    const BioPtr bio = memory_bio();
    check(PEM_write_bio_X509(bio.get(), certificate.get()) == 1, "PEM_write_bio_X509");
    return pem_text(bio.get());
}

std::string TestCertificate::key_pem() const {
    const BioPtr bio = memory_bio();
    const int written =
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    check(written == 1, "PEM_write_bio_PrivateKey");
    return pem_text(bio.get());
}

TestCa::TestCa(const std::string& name) {
    key = new_key();
    certificate = new_certificate(name, key.get(), -1, 365);
    X509* own = certificate.get();
    X509_set_issuer_name(own, X509_get_subject_name(own));
    add_extension(own, own, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(own, own, NID_key_usage, "critical,keyCertSign,cRLSign");
    // issue relies on this identifier: "keyid:always" fails, and check aborts, when the issuer has
    // none.
    add_extension(own, own, NID_subject_key_identifier, "hash");
    // X509_sign returns the signature's size, hence the test against 0 and not 1.
    check(X509_sign(own, key.get(), EVP_sha256()) > 0, "sign CA");
}

TestCertificate TestCa::issue(const LeafOptions& wanted) const {
    KeyPtr leaf_key = new_key();
    CertificatePtr issued = leaf(wanted, leaf_key.get(), certificate.get());
    add_extension(issued.get(), certificate.get(), NID_authority_key_identifier, "keyid:always");
    // Signed with the CA's key, not the leaf's, and after the last extension. The result owns the
    // leaf key, and the CA can issue further certificates.
    check(X509_sign(issued.get(), key.get(), EVP_sha256()) > 0, "sign leaf");
    return {std::move(issued), std::move(leaf_key)};
}

// The key that is certified also signs, so no CA vouches for the result and a client accepts it
// just when told to trust this very certificate.
TestCertificate self_signed(const LeafOptions& wanted) {
    KeyPtr key = new_key();
    CertificatePtr certificate = leaf(wanted, key.get(), nullptr);
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "sign self-signed");
    return {std::move(certificate), std::move(key)};
}

}  // namespace harvel::testing
