// One sentence per kind of problem, in the words the user reads.

#include "engine/tls/certificate_problem.h"

namespace harvel::engine {

// The views point at string literals and never dangle. The switch has no default, so a compiler
// that warns about unhandled enumerators can point out a new problem that lacks its sentence.
std::string_view text(CertificateProblem problem) {
    switch (problem) {
        case CertificateProblem::Expired: return "the server's certificate has expired";
        case CertificateProblem::NotYetValid: return "the server's certificate is not valid yet";
        case CertificateProblem::Untrusted:
            return "the server's certificate is not trusted (self-signed or from an unknown "
                   "issuer)";
        case CertificateProblem::WrongName: return "the server's certificate is for another name";
        case CertificateProblem::Revoked: return "the server's certificate was revoked";
        case CertificateProblem::WrongPurpose:
            return "the server's certificate isn't made for websites";
        case CertificateProblem::Refused: return "the server's certificate was refused";
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast; without
    // it the function would end without returning.
    return "the server's certificate was refused";
}

}  // namespace harvel::engine
