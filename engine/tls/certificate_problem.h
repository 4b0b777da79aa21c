#pragma once
// Why a server's certificate was refused, as users are told.

#include <cstdint>
#include <string_view>

namespace harvel::engine {

enum class CertificateProblem : std::uint8_t {
    Expired,
    NotYetValid,
    Untrusted,
    WrongName,
    Revoked,
    WrongPurpose,
    Refused,
};

std::string_view text(CertificateProblem problem);

}  // namespace harvel::engine
