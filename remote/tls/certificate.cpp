/*
 * Supplies the TLS server context and its fingerprint from a self-signed P-256 certificate, either
 * read back from the folder or newly made. A stored pair is taken when cert.json parses and leaves
 * enough days; if it is missing, too old or refused by OpenSSL, a new pair is built, stored and
 * then used. Both ways meet in certificate_of, which works on DER bytes in memory. Failures travel
 * up as texts that end with OpenSSL's own reason where there is one.
 */
#include "remote/tls/certificate.h"

#include <arpa/inet.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <cstdio>
#include <optional>

#include "i18n/atomic_save.h"
#include "i18n/regular_file.h"
#include "json/record_sink.h"
#include "logging/named_logger.h"
#include "remote/devices/secrets.h"
#include "remote/folder/remote_folder.h"
#include "remote/wire/records.h"

namespace harvel::remote {

namespace {

// Sixteen bytes stay below the 20 octets that X.509 allows a serial number, even with the zero
// byte DER puts before a set top bit.
constexpr std::size_t serial_bytes = 16;

// One deleter with an overload for each OpenSSL type, so Owned<T> picks the matching free function
// at compile time. A new type used with Owned needs its overload here.
struct OpenSslFree {
    void operator()(X509* p) const { X509_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(GENERAL_NAMES* p) const { GENERAL_NAMES_free(p); }
    void operator()(GENERAL_NAME* p) const { GENERAL_NAME_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
    void operator()(ASN1_INTEGER* p) const { ASN1_INTEGER_free(p); }
    void operator()(PKCS8_PRIV_KEY_INFO* p) const { PKCS8_PRIV_KEY_INFO_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, OpenSslFree>;

struct Pair {
    std::string certificate;  // DER
    std::string key;          // PKCS#8 DER
};

// The library's reason for the last failure, behind what we were doing.
std::string openssl_error(std::string_view doing) {
    std::string text(doing);
    if (const unsigned long code = ERR_get_error(); code != 0) {
        std::array<char, 256> reason{};
        ERR_error_string_n(code, reason.data(), reason.size());
        text += ": ";
        text += reason.data();
    }
    // ERR_get_error took only the oldest entry of this thread's queue. The rest is dropped so that
    // a later failure does not report a stale reason.
    ERR_clear_error();
    return text;
}

// cert.der, key.der and cert.json are a few hundred bytes each.
constexpr std::uint64_t largest_stored_file = 1ULL << 20;

std::optional<std::string> read_whole(const std::filesystem::path& path) {
    auto bytes = i18n::read_regular(path, largest_stored_file);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

bool is_ascii(const std::string& name) {
    for (unsigned char c : name) {
        if (c >= 0x80) return false;
    }
    return true;
}

std::optional<std::string> address_bytes(const std::string& name) {
    std::array<unsigned char, 16> bytes{};
    if (::inet_pton(AF_INET, name.c_str(), bytes.data()) == 1) return std::string(bytes.begin(), bytes.begin() + 4);
    if (::inet_pton(AF_INET6, name.c_str(), bytes.data()) == 1) return std::string(bytes.begin(), bytes.end());
    return std::nullopt;
}

std::expected<Owned<GENERAL_NAME>, std::string> alternative_name(const std::string& name) {
    Owned<GENERAL_NAME> entry(GENERAL_NAME_new());
    if (!entry) return std::unexpected(openssl_error("cannot make a subject alternative name"));
    ASN1_STRING* value = nullptr;
    int type = GEN_DNS;
    if (auto address = address_bytes(name)) {
        type = GEN_IPADD;
        value = ASN1_OCTET_STRING_new();
        if (value != nullptr) ASN1_OCTET_STRING_set(value, reinterpret_cast<const unsigned char*>(address->data()),
                                                    static_cast<int>(address->size()));
    } else {
        // An IA5String holds ASCII only. One such name makes the whole certificate fail, since
        // add_alternative_names passes the error on.
        if (!is_ascii(name)) {
            return std::unexpected("the name \"" + name + "\" is neither an address nor a DNS name in ASCII");
        }
        value = ASN1_IA5STRING_new();
        if (value != nullptr) ASN1_STRING_set(value, name.data(), static_cast<int>(name.size()));
    }
    if (value == nullptr) return std::unexpected(openssl_error("cannot make a subject alternative name"));
    // The set0 call hands the value over to the entry, which frees it from here on; freeing it
    // here as well would be a double free.
    GENERAL_NAME_set0_value(entry.get(), type, value);
    return entry;
}

std::expected<void, std::string> add_alternative_names(X509* certificate, const std::vector<std::string>& names) {
    Owned<GENERAL_NAMES> list(GENERAL_NAMES_new());
    if (!list) return std::unexpected(openssl_error("cannot list the subject alternative names"));
    for (const std::string& name : names) {
        auto entry = alternative_name(name);
        if (!entry) return std::unexpected(entry.error());
        // The list owns the entry only after a successful push, so release() comes after the
        // check. On failure the entry still frees itself.
        if (sk_GENERAL_NAME_push(list.get(), entry->get()) == 0) {
            return std::unexpected(openssl_error("cannot list the subject alternative names"));
        }
        (void)entry->release();
    }
    // The extension is encoded from the list, which stays ours and is freed on return. The 0 marks
    // it as not critical.
    if (X509_add1_ext_i2d(certificate, NID_subject_alt_name, list.get(), 0, X509V3_ADD_DEFAULT) != 1) {
        return std::unexpected(openssl_error("cannot add the subject alternative names"));
    }
    return {};
}

std::expected<void, std::string> add_server_usage(X509* certificate) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate stands as both issuer and subject because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> usage(X509V3_EXT_conf_nid(nullptr, &context, NID_ext_key_usage, "serverAuth"));
    // X509_add_ext appends a copy, so the extension made here is still freed by its owner.
    if (!usage || X509_add_ext(certificate, usage.get(), -1) != 1) {
        return std::unexpected(openssl_error("cannot add the extended key usage"));
    }
    return {};
}

// Midnight UTC of a day, as the certificate's time.
bool set_midnight(ASN1_TIME* time, std::int64_t day) {
    // Day 20812 is 2026-12-25 and gives "20261225000000Z". The X509 variant of the setter accepts
    // this four-digit-year form and stores the shorter UTCTime for years before 2050, as RFC 5280
    // demands.
    const CivilDate date = date_of_day(day);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04lld%02u%02u000000Z", static_cast<long long>(date.year), date.month,
                  date.day);
    return ASN1_TIME_set_string_X509(time, text.data()) == 1;
}

std::expected<void, std::string> set_serial(X509* certificate) {
    auto random = random_bytes(serial_bytes);
    if (!random) return std::unexpected(random.error());
    // The bytes are read as an unsigned big-endian number, so the serial is never negative.
    Owned<BIGNUM> number(BN_bin2bn(random->data(), static_cast<int>(random->size()), nullptr));
    Owned<ASN1_INTEGER> serial(number ? BN_to_ASN1_INTEGER(number.get(), nullptr) : nullptr);
    if (!serial || X509_set_serialNumber(certificate, serial.get()) != 1) {
        return std::unexpected(openssl_error("cannot set the serial number"));
    }
    return {};
}

// With a null pointer passed in, i2d_X509 allocates the buffer itself; it is copied and must be
// given back with OPENSSL_free. An empty string means failure, which make_pair checks for.
std::string der_of(X509* certificate) {
    unsigned char* bytes = nullptr;
    const int size = i2d_X509(certificate, &bytes);
    if (size <= 0) return {};
    std::string der(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    OPENSSL_free(bytes);
    return der;
}

// Wraps the key in an unencrypted PKCS#8 structure before encoding it, the form
// server_configuration decodes again. As with der_of, empty means failure.
std::string pkcs8_of(EVP_PKEY* key) {
    Owned<PKCS8_PRIV_KEY_INFO> info(EVP_PKEY2PKCS8(key));
    if (!info) return {};
    unsigned char* bytes = nullptr;
    const int size = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &bytes);
    if (size <= 0) return {};
    std::string der(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    OPENSSL_free(bytes);
    return der;
}

// Fills in every field first and signs last, because the signature covers the names, dates, serial
// and public key. A change to the certificate after X509_sign would not be covered by the
// signature.
std::expected<Pair, std::string> make_pair(const std::vector<std::string>& names, std::int64_t today) {
    Owned<X509> certificate(X509_new());
    if (!certificate || X509_set_version(certificate.get(), X509_VERSION_3) != 1) {
        return std::unexpected(openssl_error("cannot make a certificate"));
    }
    if (auto added = add_alternative_names(certificate.get(), names); !added) return std::unexpected(added.error());
    // This points into the certificate, so the entry added below lands there directly and the name
    // must not be freed. Setting the same name as issuer makes the certificate self-issued.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    if (X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(certificate_name), -1, -1, 0) != 1 ||
        X509_set_issuer_name(certificate.get(), subject) != 1) {
        return std::unexpected(openssl_error("cannot name the certificate"));
    }
    if (auto usage = add_server_usage(certificate.get()); !usage) return std::unexpected(usage.error());
    // Validity begins at yesterday's midnight, so a client whose clock is a little behind still
    // accepts it. Made on day 20012, it runs from day 20011 to day 20812.
    if (!set_midnight(X509_getm_notBefore(certificate.get()), today - 1) ||
        !set_midnight(X509_getm_notAfter(certificate.get()), today + certificate_days)) {
        return std::unexpected(openssl_error("cannot set the certificate's dates"));
    }
    if (auto serial = set_serial(certificate.get()); !serial) return std::unexpected(serial.error());
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key) return std::unexpected(openssl_error("cannot make a P-256 key"));
    // X509_sign returns the signature's size, not 1, hence the different comparison.
    if (X509_set_pubkey(certificate.get(), key.get()) != 1 ||
        X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0) {
        return std::unexpected(openssl_error("cannot sign the certificate"));
    }
    Pair pair{der_of(certificate.get()), pkcs8_of(key.get())};
    if (pair.certificate.empty() || pair.key.empty()) return std::unexpected(openssl_error("cannot encode the certificate"));
    return pair;
}

std::expected<void, std::string> store(const std::filesystem::path& folder, const Pair& pair, std::int64_t today) {
    // cert.json goes last because stored_pair looks at it first: if a write fails on a first
    // start, no cert.json vouches for half a pair. Each file is replaced atomically, but the three
    // together are not.
    const std::pair<const char*, std::string> files[] = {
        {"key.der", pair.key},
        {"cert.der", pair.certificate},
        {"cert.json", made_file_text(Made{today + certificate_days})},
    };
    // Stops at the first failure and leaves the files already written in place.
    for (const auto& [name, bytes] : files) {
        if (auto saved = i18n::atomic_write_with(i18n::FileAccess::Private, folder / name, bytes); !saved) {
            return std::unexpected(saved.error().text);
        }
    }
    return {};
}

// The stored pair while cert.json says it has 31 days or more left.
std::optional<Pair> stored_pair(const std::filesystem::path& folder, std::int64_t today) {
    const auto made_text = read_whole(folder / "cert.json");
    if (!made_text) return std::nullopt;
    const auto made = json::read_record<Made>(*made_text);
    // With until at 20812, day 20781 has 31 days left and the pair is reused; on day 20782 only 30
    // are left and a new one is due.
    if (!made || made->until - today < least_days_left) return std::nullopt;
    auto certificate = read_whole(folder / "cert.der");
    auto key = read_whole(folder / "key.der");
    // Only that both files can be read is settled here. Whether they parse and belong together
    // shows in server_configuration.
    if (!certificate || !key) return std::nullopt;
    return Pair{std::move(*certificate), std::move(*key)};
}

std::expected<std::shared_ptr<SSL_CTX>, std::string> server_configuration(const Pair& pair) {
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context) return std::unexpected(openssl_error("cannot set up TLS"));
    if (SSL_CTX_use_certificate_ASN1(context.get(), static_cast<int>(pair.certificate.size()),
                                     reinterpret_cast<const unsigned char*>(pair.certificate.data())) != 1) {
        return std::unexpected(openssl_error("the certificate cannot be used"));
    }
    // d2i moves the pointer it is given past what it read, so it gets a variable of its own.
    const auto* key_bytes = reinterpret_cast<const unsigned char*>(pair.key.data());
    Owned<PKCS8_PRIV_KEY_INFO> info(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &key_bytes, static_cast<long>(pair.key.size())));
    Owned<EVP_PKEY> key(info ? EVP_PKCS82PKEY(info.get()) : nullptr);
    if (!key) return std::unexpected(openssl_error("the private key cannot be read"));
    // The context takes its own reference to the key, so ours may go at the end of the function.
    // The second call compares the key with the certificate's public key and so catches files from
    // two different pairs.
    if (SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 || SSL_CTX_check_private_key(context.get()) != 1) {
        return std::unexpected(openssl_error("the private key cannot be used"));
    }
    return context;
}

std::expected<Certificate, std::string> certificate_of(const Pair& pair) {
    auto tls = server_configuration(pair);
    if (!tls) return std::unexpected(tls.error());
    return Certificate{certificate_fingerprint(pair.certificate), std::move(*tls)};
}

}  // namespace

// Hashes the DER bytes and puts a colon before each byte but the first: 0x3F and 0x0A become
// "3F:0A". The whole text has 95 characters, 64 digits and 31 colons.
std::string certificate_fingerprint(const std::string& der) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(der.data()), der.size(), digest.data());
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : digest) {
        if (!text.empty()) text += ':';
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

std::expected<Certificate, std::string> load_certificate(const std::filesystem::path& folder,
                                                         const std::vector<std::string>& names, std::int64_t today) {
    // The folder must exist before anything is read from it or stored in it.
    if (auto made = make_remote_folder(folder); !made) return std::unexpected(made.error());
    if (auto stored = stored_pair(folder, today)) {
        auto certificate = certificate_of(*stored);
        if (certificate) return certificate;
        // A damaged pair would otherwise fail every start until cert.json
        // runs out, about two years.
        if (const auto logger = logging::registered_or_stderr_logger("qrv_remote")) {
            logger->warn("remote control: the stored certificate could not be used ({}); made a new one",
                         certificate.error());
        }
    }
    // The names and the day enter a certificate only here; a stored pair that is reused keeps the
    // names it was made with.
    auto pair = make_pair(names, today);
    if (!pair) return std::unexpected(pair.error());
    // A pair that cannot be saved is an error and is not served, as the next start would then show
    // another fingerprint.
    if (auto stored = store(folder, *pair, today); !stored) return std::unexpected(stored.error());
    return certificate_of(*pair);
}

}  // namespace harvel::remote
