#include "testing/test_pki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace harvel::testing {
namespace {

struct Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using CertificatePtr = std::unique_ptr<X509, Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using BioPtr = std::unique_ptr<BIO, Free>;

std::atomic<long> next_serial{1};

// A test without its certificates cannot run at all.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "test_pki: %s failed\n", what);
    std::abort();
}

KeyPtr new_key() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EVP_EC_gen");
    return key;
}

void add_extension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "X509V3_EXT_conf_nid");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

CertificatePtr new_certificate(const std::string& subject, EVP_PKEY* key, long from_days,
                               long until_days) {
    CertificatePtr certificate(X509_new());
    check(certificate != nullptr, "X509_new");
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), next_serial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), from_days * 24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), until_days * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
    X509_set_pubkey(certificate.get(), key);
    return certificate;
}

std::string alt_names(const LeafSpec& spec) {
    std::string names;
    for (const auto& dns : spec.dns_names) names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    for (const auto& ip : spec.ip_addresses) names += (names.empty() ? "IP:" : ",IP:") + ip;
    return names;
}

std::string pem_text(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

PemPair pem_of(X509* certificate, EVP_PKEY* key) {
    BioPtr certificate_bio(BIO_new(BIO_s_mem()));
    BioPtr key_bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(certificate_bio.get(), certificate) == 1, "PEM_write_bio_X509");
    check(PEM_write_bio_PrivateKey(key_bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "PEM_write_bio_PrivateKey");
    return {pem_text(certificate_bio.get()), pem_text(key_bio.get())};
}

CertificatePtr leaf(const LeafSpec& spec, EVP_PKEY* key, X509* issuer) {
    const std::string subject = spec.dns_names.empty() ? "test leaf" : spec.dns_names.front();
    CertificatePtr certificate =
        new_certificate(subject, key, spec.valid_from_days, spec.valid_until_days);
    X509* signer = issuer != nullptr ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    add_extension(certificate.get(), signer, NID_subject_alt_name, alt_names(spec));
    add_extension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
    return certificate;
}

}  // namespace

struct TestCa::Keys {
    KeyPtr key;
    CertificatePtr certificate;
};

TestCa::TestCa(const std::string& name) : keys_(std::make_unique<Keys>()) {
    keys_->key = new_key();
    keys_->certificate = new_certificate(name, keys_->key.get(), -1, 365);
    X509* certificate = keys_->certificate.get();
    X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
    add_extension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(certificate, certificate, NID_subject_key_identifier, "hash");
    check(X509_sign(certificate, keys_->key.get(), EVP_sha256()) > 0, "sign CA");
}

TestCa::~TestCa() = default;

PemPair TestCa::issue(const LeafSpec& spec) const {
    KeyPtr key = new_key();
    CertificatePtr certificate = leaf(spec, key.get(), keys_->certificate.get());
    add_extension(certificate.get(), keys_->certificate.get(), NID_authority_key_identifier,
                  "keyid:always");
    check(X509_sign(certificate.get(), keys_->key.get(), EVP_sha256()) > 0, "sign leaf");
    return pem_of(certificate.get(), key.get());
}

std::vector<std::uint8_t> TestCa::der() const {
    unsigned char* bytes = nullptr;
    const int size = i2d_X509(keys_->certificate.get(), &bytes);
    check(size > 0, "i2d_X509");
    std::vector<std::uint8_t> der(bytes, bytes + size);
    OPENSSL_free(bytes);
    return der;
}

PemPair self_signed(const LeafSpec& spec) {
    KeyPtr key = new_key();
    CertificatePtr certificate = leaf(spec, key.get(), nullptr);
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "sign self-signed");
    return pem_of(certificate.get(), key.get());
}

}  // namespace harvel::testing
