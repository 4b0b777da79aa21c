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

}  // namespace harvel::engine
