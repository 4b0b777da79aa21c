// Real-Debrid's failed answers: the error code's table first, whatever the
// HTTP status; without a code the status; else the service's own words or
// the status itself. An error body that does not read is an empty one.

#include "debrid/services/realdebrid/records.h"

#include <array>
#include <string>

#include "debrid/services.h"

namespace harvel::debrid::realdebrid {

namespace {

enum class Mapped : std::uint8_t { Kind, Wait, NotSupported };

struct CodeRow {
    std::int64_t code;
    Mapped mapped;
    ErrorKind kind;
};

constexpr std::array<CodeRow, 20> code_table{{
    {-1, Mapped::Kind, ErrorKind::ServiceDown},
    {5, Mapped::Wait, ErrorKind::TooManyRequests},
    {8, Mapped::Kind, ErrorKind::SignIn},
    {9, Mapped::Kind, ErrorKind::AccountBlocked},
    {14, Mapped::Kind, ErrorKind::AccountBlocked},
    {15, Mapped::Kind, ErrorKind::AccountBlocked},
    {16, Mapped::NotSupported, ErrorKind::Other},
    {17, Mapped::Kind, ErrorKind::HostDown},
    {18, Mapped::Kind, ErrorKind::LimitReached},
    {19, Mapped::Kind, ErrorKind::HostDown},
    {20, Mapped::Kind, ErrorKind::NotPremium},
    {21, Mapped::Kind, ErrorKind::TooManyActive},
    {22, Mapped::Kind, ErrorKind::IpRefused},
    {23, Mapped::Kind, ErrorKind::LimitReached},
    {24, Mapped::Kind, ErrorKind::FileUnavailable},
    {25, Mapped::Kind, ErrorKind::ServiceDown},
    {28, Mapped::Kind, ErrorKind::FileRefused},
    {34, Mapped::Wait, ErrorKind::TooManyRequests},
    {35, Mapped::Kind, ErrorKind::FileRefused},
    {36, Mapped::Kind, ErrorKind::LimitReached},
}};

std::optional<Failure> by_code(std::int64_t code, RetryWait wait) {
    for (const CodeRow& row : code_table) {
        if (row.code != code) continue;
        switch (row.mapped) {
            case Mapped::Kind: return Failure(error_of(row.kind));
            case Mapped::Wait: return Failure(too_many_requests(wait));
            case Mapped::NotSupported: return Failure(NotSupported{});
        }
    }
    return std::nullopt;
}

std::optional<Failure> by_status(std::uint16_t status, RetryWait wait) {
    switch (status) {
        case 401: return Failure(error_of(ErrorKind::SignIn));
        case 403: return Failure(error_of(ErrorKind::AccountBlocked));
        case 429: return Failure(too_many_requests(wait));
        // Real-Debrid answers 503 for a file its host cannot give.
        case 503: return Failure(error_of(ErrorKind::FileUnavailable));
        default: break;
    }
    if (status >= 500) return Failure(error_of(ErrorKind::ServiceDown));
    return std::nullopt;
}

}  // namespace

Bases realdebrid_bases() {
    return Bases{.rest = constant_url(base_texts().realdebrid_rest),
                 .oauth = constant_url(base_texts().realdebrid_oauth)};
}

Failure realdebrid_answer_check(std::uint16_t status, std::string_view body, RetryWait wait) {
    const ErrorBody error = read_answer<ErrorBody>(body).value_or(ErrorBody{});
    if (error.error_code) {
        if (auto mapped = by_code(*error.error_code, wait)) return *std::move(mapped);
    } else if (auto mapped = by_status(status, wait)) {
        return *std::move(mapped);
    }
    if (!error.error.empty()) return other_error(error.error);
    return other_error("HTTP " + std::to_string(status));
}

Outcome<void> realdebrid_no_content(std::uint16_t status, std::string_view body, RetryWait wait) {
    if (status < 200 || status > 299) return std::unexpected(realdebrid_answer_check(status, body, wait));
    return {};
}

}  // namespace harvel::debrid::realdebrid
