// Which server certificates are trusted: checks against extra roots, the
// system's roots or their absence, and whole handshakes in memory.

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/tls/cert_problem_of.h"
#include "engine/tls/client_config.h"
#include "engine/tls/missing_roots.h"
#include "engine/tls/trust_store.h"
#include "testing/test_pki.h"

using namespace harvel::engine;
using harvel::testing::LeafOptions;
using harvel::testing::TestCa;
using harvel::testing::TestCertificate;
namespace fs = std::filesystem;

namespace {

// The CA's certificate in the form that trust_store and tls_client_config take as extra roots.
std::vector<DerCertificate> roots_of(const TestCa& ca) { return {ca.der()}; }

// Names "files.test" only, as a file server's certificate would.
TestCertificate files_test_leaf(const TestCa& ca, LeafOptions wanted = {}) {
    // Both name lists are overwritten whatever the caller passed, so options can vary only the
    // dates and the purpose, and the one name that matches is files.test.
    wanted.dns_names = {"files.test"};
    wanted.ip_addresses = {};
    return ca.issue(wanted);
}

// Checks a leaf directly against a store, without a handshake, and returns nullopt when the leaf
// is accepted. The purpose and the host must be set before X509_verify_cert, which otherwise
// checks neither.
std::optional<CertificateProblem> verify(X509_STORE* store, X509* leaf,
                                         const char* host = "files.test") {
    const X509StoreCtxPtr context(X509_STORE_CTX_new());
    // The last argument would be a list of intermediate certificates. With none, the leaf's issuer
    // has to be in the store itself.
    X509_STORE_CTX_init(context.get(), store, leaf, nullptr);
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER);
    // A length of 0 tells OpenSSL to measure the null-terminated host itself.
    X509_VERIFY_PARAM_set1_host(X509_STORE_CTX_get0_param(context.get()), host, 0);
    // The return value isn't needed, because the context keeps the error, and that is X509_V_OK on
    // success.
    X509_verify_cert(context.get());
    return certificate_problem(X509_STORE_CTX_get_error(context.get()));
}

// Points OpenSSL's system roots at a folder of this test, and back at the
// real ones when dropped.
class SystemRoots {
  public:
    // Starts with an empty certs folder and no bundle file, so the system has no roots until a
    // test puts one in. The old values are saved before the variables are overwritten. A store
    // built before this object exists would see the machine's real roots.
    SystemRoots() {
        char pattern[] = "/tmp/harvel-tls-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        fs::create_directory(folder_ / "certs");
        save("SSL_CERT_FILE", saved_file_);
        save("SSL_CERT_DIR", saved_dir_);
        ::setenv("SSL_CERT_FILE", (folder_ / "bundle.pem").c_str(), 1);
        ::setenv("SSL_CERT_DIR", (folder_ / "certs").c_str(), 1);
    }
    // The variables go back first, so they don't name a folder that is already gone.
    ~SystemRoots() {
        restore("SSL_CERT_FILE", saved_file_);
        restore("SSL_CERT_DIR", saved_dir_);
        fs::remove_all(folder_);
    }

    void put_in_bundle(const TestCa& root) {
        // Opening the stream truncates the file, so a second call replaces the root instead of
        // adding one. The test of a changed bundle relies on that.
        std::ofstream(folder_ / "bundle.pem") << root.certificate_pem();
    }
    // Under its subject hash, as OpenSSL looks roots up in a folder.
    void put_in_folder(const TestCa& root) {
        // Eight hex digits, ".0" and the terminator take 11 of the 16 bytes. A hash of 0x1a2b
        // would give "00001a2b.0". The 0 numbers certificates with an equal hash, so another root
        // of the same subject would overwrite this one.
        char name[16];
        std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(root.certificate.get()));
        std::ofstream(folder_ / "certs" / name) << root.certificate_pem();
    }

  private:
    // An unset variable leaves the slot empty, and restore then unsets it again instead of leaving
    // an empty value. The value is copied because a later setenv may invalidate the pointer from
    // getenv.
    static void save(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name)) slot = value;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            ::setenv(name, slot->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    fs::path folder_;
    std::optional<std::string> saved_file_;
    std::optional<std::string> saved_dir_;
};

// What the client side saw. The verify result is filled in for a failed handshake too, since it
// holds the reason for the refusal.
struct Handshake {
    bool done = false;
    long verify_result = X509_V_OK;
    int version = 0;
};

// A whole handshake in memory: the client made from `config`, a server that
// presents `leaf`.
Handshake handshake(const TlsClientConfig& config, const TestCertificate& leaf,
                    const char* host = "files.test") {
    const SslCtxPtr server_config(SSL_CTX_new(TLS_server_method()));
    SSL_CTX_use_certificate(server_config.get(), leaf.certificate.get());
    SSL_CTX_use_PrivateKey(server_config.get(), leaf.key.get());
    const SslPtr client(SSL_new(config.get()));
    const SslPtr server(SSL_new(server_config.get()));
    // The first call sets the name the client checks the certificate against, the second the name
    // it sends to the server. Without the first, a certificate for another host would pass.
    SSL_set1_host(client.get(), host);
    SSL_set_tlsext_host_name(client.get(), host);
    BIO* client_end = nullptr;
    BIO* server_end = nullptr;
    // Joins two memory buffers so that what one side writes the other can read, with no sockets
    // involved. A size of 0 picks OpenSSL's default.
    BIO_new_bio_pair(&client_end, 0, &server_end, 0);
    // The same BIO serves for reading and writing, and the SSL object takes ownership of it, so
    // neither end is freed here.
    SSL_set_bio(client.get(), client_end, client_end);
    SSL_set_bio(server.get(), server_end, server_end);
    SSL_set_connect_state(client.get());
    SSL_set_accept_state(server.get());

    Handshake outcome;
    // Each call goes as far as the bytes at hand allow and then returns, so the sides take turns.
    // With TLS 1.3, round one typically carries the client's hello and the server's reply, and
    // round two finishes both. The limit keeps a stalled handshake from looping forever.
    for (int round = 0; round < 20 && !outcome.done; ++round) {
        const int client_step = SSL_do_handshake(client.get());
        const int server_step = SSL_do_handshake(server.get());
        // A side that has finished keeps returning 1, so the two needn't finish in the same round.
        if (client_step == 1 && server_step == 1) outcome.done = true;
        // Waiting for more bytes gives a different error and lets the loop go on. SSL_ERROR_SSL is
        // final, as when the client refuses the certificate.
        if (client_step != 1 && SSL_get_error(client.get(), client_step) == SSL_ERROR_SSL) break;
    }
    outcome.verify_result = SSL_get_verify_result(client.get());
    outcome.version = SSL_version(client.get());
    return outcome;
}

}  // namespace

TEST(TrustStore, ChecksALeafAgainstTheExtraRoot) {
    const TestCa ca("Harvel Test CA");
    const TestCa other_ca("Another Test CA");
    const auto good = files_test_leaf(ca);
    // This leaf's time ran out a day ago, while the next one's starts in two days. Both have the
    // right issuer and name, so only the dates can fail them.
    const auto expired = files_test_leaf(ca, {.valid_from_days = -30, .valid_until_days = -1});
    const auto early = files_test_leaf(ca, {.valid_from_days = 2, .valid_until_days = 30});
    const auto client_only = files_test_leaf(ca, {.for_servers = false});
    const auto trusting = trust_store(roots_of(ca));
    const auto not_trusting = trust_store(roots_of(other_ca));
    ASSERT_TRUE(trusting) << trusting.error().text;
    ASSERT_TRUE(not_trusting) << not_trusting.error().text;

    // The pointers are borrowed from the stores and certificates above, which live until the end
    // of the test.
    struct Case {
        const char* what;
        X509_STORE* store;
        X509* leaf;
        const char* host;
        std::optional<CertificateProblem> problem;
    };
    // Most rows change one thing about the good case, so each problem can be traced to its cause.
    // "self-signed" instead hands in the other CA's own certificate as the leaf.
    const Case cases[] = {
        {"good", trusting->get(), good.certificate.get(), "files.test", std::nullopt},
        {"unknown issuer", not_trusting->get(), good.certificate.get(), "files.test",
         CertificateProblem::Untrusted},
        {"self-signed", trusting->get(), other_ca.certificate.get(), "files.test",
         CertificateProblem::Untrusted},
        {"expired", trusting->get(), expired.certificate.get(), "files.test",
         CertificateProblem::Expired},
        {"not yet valid", trusting->get(), early.certificate.get(), "files.test",
         CertificateProblem::NotYetValid},
        {"other name", trusting->get(), good.certificate.get(), "mirror.test",
         CertificateProblem::WrongName},
        {"client only", trusting->get(), client_only.certificate.get(), "files.test",
         CertificateProblem::WrongPurpose},
    };
    for (const Case& c : cases) EXPECT_EQ(verify(c.store, c.leaf, c.host), c.problem) << c.what;
}

TEST(TrustStore, OneUnusableExtraRootFailsTheWholeList) {
    const TestCa ca("Harvel Test CA");
    // OpenSSL's DER parser stops at the end of the certificate and doesn't complain about bytes
    // after it, so this root is refused only if the length used is compared with the length given.
    DerCertificate with_trailing_byte = ca.der();
    with_trailing_byte.push_back(0);
    struct Case {
        std::vector<DerCertificate> roots;
        std::string text;
    };
    // Positions in the message count from 1. In the first row a good root comes before the bad
    // one, so the text must name certificate 2, and the good root must not rescue the list. The
    // last row holds one root of no bytes, which differs from an empty list.
    const Case cases[] = {
        {{ca.der(), {0x30, 0x03, 0x02, 0x01}},
         "extra root certificate 2 is not a DER-encoded X.509 certificate"},
        {{with_trailing_byte}, "extra root certificate 1 is not a DER-encoded X.509 certificate"},
        {{{}}, "extra root certificate 1 is not a DER-encoded X.509 certificate"},
    };
    for (const Case& c : cases) {
        const auto config = tls_client_config(c.roots);
        ASSERT_FALSE(config);
        EXPECT_EQ(config.error().text, c.text);
    }
}

TEST(TrustStore, ASystemWithoutRootsIsToldInItsOwnWords) {
    // Has to be in place before the config is built, because the variables are what lead OpenSSL
    // to the roots.
    const SystemRoots empty_system;
    const TestCa ca("Harvel Test CA");

    // An empty list adds no roots, which leaves only the system's, and here there are none.
    const auto config = tls_client_config({});
    ASSERT_FALSE(config);
    EXPECT_EQ(config.error().text, missing_roots_text);
    EXPECT_TRUE(is_missing_roots_error(std::vector{config.error().text}));
    // The user's own roots still let the client work.
    EXPECT_TRUE(tls_client_config(roots_of(ca)));
}

TEST(TrustStore, TakesTheSystemsRootsFromTheBundleOrTheFolder) {
    const TestCa ca("Harvel Test CA");
    const auto leaf = files_test_leaf(ca);
    for (const bool in_bundle : {true, false}) {
        // Made anew in each pass, so the root is in one place only and the other stays empty. A
        // root left over from the bundle pass would hide a folder that isn't read.
        SystemRoots system;
        if (in_bundle) {
            system.put_in_bundle(ca);
        } else {
            system.put_in_folder(ca);
        }
        const auto store = trust_store({});
        ASSERT_TRUE(store) << store.error().text;
        // The leaf's issuer can only have come from the system's roots, since no extra root was
        // given.
        EXPECT_EQ(verify(store->get(), leaf.certificate.get()), std::nullopt) << in_bundle;
    }
}

// The bundle is read once and kept: a bundle replaced while the program runs
// must be read again, and the old roots must go with it.
TEST(TrustStore, ABundleChangedOnDiskIsReadAgain) {
    const TestCa first("First Test CA");
    const TestCa second("Second Test CA");
    const auto first_leaf = files_test_leaf(first);
    const auto second_leaf = files_test_leaf(second);
    SystemRoots system;
    system.put_in_bundle(first);
    // This first call makes the bundle's content known to the program, so the later one can show
    // whether a stale copy is used.
    const auto before = trust_store({});
    ASSERT_TRUE(before) << before.error().text;
    EXPECT_EQ(verify(before->get(), first_leaf.certificate.get()), std::nullopt);

    // Same path, new content: only the file itself tells that the roots have changed.
    system.put_in_bundle(second);
    const auto after = trust_store({});
    ASSERT_TRUE(after) << after.error().text;
    EXPECT_EQ(verify(after->get(), second_leaf.certificate.get()), std::nullopt);
    // A store that merely added the new root would pass the check above but fail this one.
    EXPECT_NE(verify(after->get(), first_leaf.certificate.get()), std::nullopt);
}

TEST(TlsClientConfig, TrustsTheExtraRootInAHandshake) {
    const TestCa ca("Harvel Test CA");
    const auto leaf = files_test_leaf(ca);
    const auto trusting = tls_client_config(roots_of(ca));
    ASSERT_TRUE(trusting) << trusting.error().text;

    // The client checks files.test here, the one name in the leaf.
    const Handshake good = handshake(*trusting, leaf);
    EXPECT_TRUE(good.done);
    EXPECT_EQ(good.verify_result, X509_V_OK);
    EXPECT_GE(good.version, TLS1_2_VERSION);

    // Config and leaf stay the same and only the host changes, so the refusal must come from the
    // name and not from the issuer.
    const Handshake wrong_name = handshake(*trusting, leaf, "mirror.test");
    EXPECT_FALSE(wrong_name.done);
    EXPECT_EQ(certificate_problem(wrong_name.verify_result), CertificateProblem::WrongName);
}

TEST(TlsClientConfig, RefusesAServerNoRootVouchesFor) {
    const TestCa ca("Harvel Test CA");
    const TestCa other_ca("Another Test CA");
    const auto leaf = files_test_leaf(ca);
    // Another client's extra root never reaches this one.
    ASSERT_TRUE(tls_client_config(roots_of(ca)));
    // Trusts a CA that didn't sign the leaf. The config built just before did trust the right one,
    // so roots shared between clients would let this handshake through.
    const auto config = tls_client_config(roots_of(other_ca));
    ASSERT_TRUE(config) << config.error().text;

    const Handshake refused = handshake(*config, leaf);

    EXPECT_FALSE(refused.done);
    // The reason is checked as well, since a handshake that failed for some other cause would also
    // leave done false.
    EXPECT_EQ(certificate_problem(refused.verify_result), CertificateProblem::Untrusted);
}
