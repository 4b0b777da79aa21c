// The problem read from a verify result, or found in an error text by
// OpenSSL's own words or by curl's name-mismatch wording.

#include "engine/tls/cert_problem_of.h"

#include <openssl/x509_vfy.h>

#include <array>
#include <string_view>

namespace harvel::engine {
namespace {

// The verify results whose OpenSSL texts are looked for in error texts.
constexpr std::array known_results = {
    X509_V_ERR_CERT_HAS_EXPIRED,
    X509_V_ERR_CERT_NOT_YET_VALID,
    X509_V_ERR_CERT_REVOKED,
    X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT,
    X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY,
    X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE,
    X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT,
    X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN,
    X509_V_ERR_CERT_UNTRUSTED,
    X509_V_ERR_CERT_REJECTED,
    X509_V_ERR_HOSTNAME_MISMATCH,
    X509_V_ERR_IP_ADDRESS_MISMATCH,
    X509_V_ERR_INVALID_PURPOSE,
    X509_V_ERR_INVALID_EXTENSION,
    X509_V_ERR_CERT_SIGNATURE_FAILURE,
    X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY,
    X509_V_ERR_UNABLE_TO_GET_CRL,
    X509_V_ERR_CRL_HAS_EXPIRED,
    X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION,
    X509_V_ERR_APPLICATION_VERIFICATION,
    X509_V_ERR_OCSP_VERIFY_FAILED,
};

// curl checks the server's name itself, so a mismatch reaches us only as
// its text; "certificate problem: " is how it reports any verify failure.
constexpr std::array curl_name_mismatches = {
    std::string_view("no alternative certificate subject name matches target host name"),
    std::string_view("does not match target host name"),
};
// Inside the unnamed namespace this name means the string; the function of the same name is
// defined outside it, further down.
constexpr std::string_view curl_certificate_problem = "certificate problem: ";

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Runs from the most telling wording to the least, and the first match wins.
std::optional<CertificateProblem> problem_in(const std::string& text) {
    for (const std::string_view mismatch : curl_name_mismatches) {
        if (contains(text, mismatch)) return CertificateProblem::WrongName;
    }
    // Some OpenSSL texts contain others: the one for a self-signed certificate is part of the one
    // for a self-signed certificate in the chain. The order within the list does no harm there,
    // since both give Untrusted. Keep that in mind when adding a result.
    for (const int result : known_results) {
        // The wording is asked of the linked OpenSSL instead of being written out here, so it
        // follows that library's own spelling.
        if (contains(text, X509_verify_cert_error_string(result))) {
            return certificate_problem(result);
        }
    }
    // Must come last: "certificate problem: certificate has expired" also holds this phrase, and
    // testing it earlier would turn Expired into Refused.
    if (contains(text, curl_certificate_problem)) return CertificateProblem::Refused;
    return std::nullopt;
}

}  // namespace

std::optional<CertificateProblem> certificate_problem(long verify_result) {
    switch (verify_result) {
        case X509_V_OK:
            return std::nullopt;
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return CertificateProblem::Expired;
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return CertificateProblem::NotYetValid;
        case X509_V_ERR_CERT_REVOKED:
            return CertificateProblem::Revoked;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
        case X509_V_ERR_CERT_REJECTED:
            return CertificateProblem::Untrusted;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return CertificateProblem::WrongName;
        case X509_V_ERR_INVALID_PURPOSE:
        case X509_V_ERR_INVALID_EXTENSION:
            return CertificateProblem::WrongPurpose;
        // Results listed in known_results without a case above, such as a revocation list that has
        // expired, come here too.
        default:
            return CertificateProblem::Refused;
    }
}

std::optional<CertificateProblem> cert_problem_of(std::span<const std::string> chain) {
    for (const std::string& text : chain) {
        // Any finding ends the search, Refused included, so causes further in are then not read.
        // An empty chain gives nothing.
        if (const auto problem = problem_in(text)) return problem;
    }
    return std::nullopt;
}

std::optional<CertificateProblem> curl_certificate_problem(std::span<const std::string> chain,
                                                           long verify_result) {
    // A specific problem found in the texts beats the verify result, which cannot show a name
    // mismatch that curl found by itself.
    const auto from_text = cert_problem_of(chain);
    if (from_text && *from_text != CertificateProblem::Refused) return from_text;
    // Without this exception the unspecified result would fall to the default case of
    // certificate_problem and report a broken connection as Refused.
    const auto from_result =
        verify_result == X509_V_ERR_UNSPECIFIED ? std::nullopt : certificate_problem(verify_result);
    // Here from_text is either Refused or nothing. Refused with a result of
    // X509_V_ERR_CERT_REVOKED becomes Revoked; with X509_V_OK or the unspecified result it stays
    // Refused.
    return from_result ? from_result : from_text;
}

}  // namespace harvel::engine
