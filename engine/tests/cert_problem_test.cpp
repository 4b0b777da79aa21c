// Naming a certificate problem: from the TLS verify result, from the texts
// of an error chain, and the error of a system with no trusted roots.

#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>

#include <string>
#include <vector>

#include "engine/tls/cert_problem_of.h"
#include "engine/tls/missing_roots.h"

using namespace harvel::engine;

// Each row pairs one OpenSSL verify result with the problem it must turn into. Only X509_V_OK
// gives no problem. Every other code in the table gives one, even 99999, which has no row of its
// own kind, so an unknown failure can never pass for a good certificate.
TEST(CertificateProblem, FollowsTheVerifyResult) {
    struct Case {
        long result;
        // Empty means the certificate was accepted, which is different from Refused: that is a
        // failure with no closer name.
        std::optional<CertificateProblem> problem;
    };
    // Several codes may share a problem. All six ways in which the chain does not reach a trusted
    // issuer become Untrusted, and a wrong host name and a wrong IP address both become WrongName.
    const Case cases[] = {
        {X509_V_OK, std::nullopt},
        {X509_V_ERR_CERT_HAS_EXPIRED, CertificateProblem::Expired},
        {X509_V_ERR_CERT_NOT_YET_VALID, CertificateProblem::NotYetValid},
        {X509_V_ERR_CERT_REVOKED, CertificateProblem::Revoked},
        {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, CertificateProblem::Untrusted},
        {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT, CertificateProblem::Untrusted},
        {X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, CertificateProblem::Untrusted},
        {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, CertificateProblem::Untrusted},
        {X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, CertificateProblem::Untrusted},
        {X509_V_ERR_CERT_UNTRUSTED, CertificateProblem::Untrusted},
        {X509_V_ERR_HOSTNAME_MISMATCH, CertificateProblem::WrongName},
        {X509_V_ERR_IP_ADDRESS_MISMATCH, CertificateProblem::WrongName},
        {X509_V_ERR_INVALID_PURPOSE, CertificateProblem::WrongPurpose},
        {X509_V_ERR_INVALID_EXTENSION, CertificateProblem::WrongPurpose},
        // Broken signatures and encodings, revocation lists, critical
        // extensions and the like are refused without a reason of their own.
        {X509_V_ERR_CERT_SIGNATURE_FAILURE, CertificateProblem::Refused},
        {X509_V_ERR_UNABLE_TO_GET_CRL, CertificateProblem::Refused},
        {X509_V_ERR_CRL_HAS_EXPIRED, CertificateProblem::Refused},
        {X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION, CertificateProblem::Refused},
        {X509_V_ERR_APPLICATION_VERIFICATION, CertificateProblem::Refused},
        {X509_V_ERR_OCSP_VERIFY_FAILED, CertificateProblem::Refused},
        {99999, CertificateProblem::Refused},
    };
    // The printed number is what identifies a failing row, since the rows carry no label.
    for (const Case& c : cases) EXPECT_EQ(certificate_problem(c.result), c.problem) << c.result;
}

// The texts are read from the front. In the first row "cannot connect to the server" names
// nothing, so the second text decides; with "certificate revoked" before "certificate has expired"
// the answer is Revoked.
TEST(CertProblemOf, ReadsTheFirstTextThatNamesAProblem) {
    using Chain = std::vector<std::string>;
    struct Case {
        Chain chain;
        std::optional<CertificateProblem> problem;
    };
    // Matching has to be narrower than a shared phrase: "CRL has expired" also holds "has
    // expired", yet it is about the revocation list and must give Refused. A certificate problem
    // in unknown wording is still Refused, while texts that speak of no certificate give nothing.
    const Case cases[] = {
        {{"cannot connect to the server", "SSL certificate problem: certificate has expired"},
         CertificateProblem::Expired},
        {{"SSL certificate problem: unable to get local issuer certificate"},
         CertificateProblem::Untrusted},
        {{"SSL certificate problem: self-signed certificate in certificate chain"},
         CertificateProblem::Untrusted},
        {{"SSL certificate problem: CRL has expired"}, CertificateProblem::Refused},
        {{"SSL: no alternative certificate subject name matches target host name 'a.test'"},
         CertificateProblem::WrongName},
        {{"SSL: certificate subject name 'b.test' does not match target host name 'a.test'"},
         CertificateProblem::WrongName},
        {{"SSL certificate problem: some wording of a newer library"}, CertificateProblem::Refused},
        {{"certificate revoked", "certificate has expired"}, CertificateProblem::Revoked},
        {{"connection reset by peer", "timed out"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The last row has an empty chain, and back() on an empty vector is undefined, hence the
        // check before the label is printed.
        EXPECT_EQ(cert_problem_of(c.chain), c.problem) << (c.chain.empty() ? "" : c.chain.back());
    }
}

// Two sources are joined here. A text that names a problem decides by itself, even beside
// X509_V_OK. A text that only says there is a certificate problem takes its reason from the verify
// result: with X509_V_ERR_CERT_REVOKED it becomes Revoked, with X509_V_ERR_UNSPECIFIED it stays
// Refused.
TEST(CurlCertificateProblem, ATextNamingTheProblemWinsAndABrokenOffHandshakeIsNone) {
    using Chain = std::vector<std::string>;
    struct Case {
        Chain chain;
        // Not proof of a certificate problem on its own: beside a bare "SSL connect error",
        // X509_V_ERR_UNSPECIFIED must give none.
        long verify_result;
        std::optional<CertificateProblem> problem;
    };
    const Case cases[] = {
        // curl's result before the check, after a reset mid-handshake
        {{"SSL connect error"}, X509_V_ERR_UNSPECIFIED, std::nullopt},
        {{"SSL certificate problem: some wording of a newer library"}, X509_V_ERR_UNSPECIFIED,
         CertificateProblem::Refused},
        {{"SSL certificate problem: certificate has expired"}, X509_V_ERR_CERT_HAS_EXPIRED,
         CertificateProblem::Expired},
        {{"SSL: no alternative certificate subject name matches target host name 'a.test'"}, X509_V_OK,
         CertificateProblem::WrongName},
        {{"SSL certificate problem: some wording of a newer library"}, X509_V_ERR_CERT_REVOKED,
         CertificateProblem::Revoked},
        {{"SSL connect error"}, X509_V_OK, std::nullopt},
    };
    // front() needs a text in every row, so an empty chain can't be added to this table without
    // changing the label.
    for (const Case& c : cases)
        EXPECT_EQ(curl_certificate_problem(c.chain, c.verify_result), c.problem) << c.chain.front();
}

TEST(IsMissingRootsError, FindsTheTextAnywhereInTheChain) {
    // Taken from the engine's constant instead of being spelled out, so the test follows a change
    // of wording.
    const std::string missing(missing_roots_text);
    EXPECT_TRUE(is_missing_roots_error(std::vector<std::string>{"DNS over TLS failed", missing}));
    EXPECT_TRUE(is_missing_roots_error(std::vector<std::string>{"tls: " + missing + " (x)"}));
    // A sentence with a similar meaning does not count; the constant's own text has to occur,
    // though other words may stand around it, as in "tls: ... (x)".
    EXPECT_FALSE(is_missing_roots_error(
        std::vector<std::string>{"this system has no trusted certificates to check the server"}));
    EXPECT_FALSE(is_missing_roots_error(std::vector<std::string>{}));
}
