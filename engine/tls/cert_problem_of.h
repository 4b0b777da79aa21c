#pragma once
// Which of the certificate problems users are told about a failed
// certificate check was.

#include <optional>
#include <span>
#include <string>

#include "engine/tls/certificate_problem.h"

namespace harvel::engine {

// From OpenSSL's verify result (SSL_get_verify_result, X509_STORE_CTX_get_error,
// or curl's CURLINFO_SSL_VERIFYRESULT). Nothing for X509_V_OK; a code
// without a problem of its own is Refused.
std::optional<CertificateProblem> certificate_problem(long verify_result);

// From an error's text and its causes' texts, outermost first: the first
// text that holds OpenSSL's wording of a verify failure, or curl's wording
// of a name mismatch or of a certificate problem, decides. Nothing when no
// text speaks of a certificate failure.
std::optional<CertificateProblem> cert_problem_of(std::span<const std::string> chain);

// A curl TLS failure's problem from its texts and CURLINFO_SSL_VERIFYRESULT.
// curl checks the server's name itself, so a mismatch is known by its text
// only; otherwise the verify result names the problem. curl sets the result
// to X509_V_ERR_UNSPECIFIED before the handshake and leaves it so when the
// handshake breaks off before the certificate is checked (a reset or a
// closed connection): that is no certificate problem unless a text says so.
std::optional<CertificateProblem> curl_certificate_problem(std::span<const std::string> chain,
                                                           long verify_result);

}  // namespace harvel::engine
