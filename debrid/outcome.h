#pragma once
// What every answer check gives: the wanted record, or the failure path,
// which holds either a DebridError or NotSupported. NotSupported is no
// failure of the account (the service does not take this link or its
// host), and every caller tells it apart from each kind of DebridError.

#include <chrono>
#include <expected>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/web/debrid_error.h"

namespace harvel::debrid {

using engine::DebridError;
using ErrorKind = engine::DebridError::Kind;

struct NotSupported {
    bool operator==(const NotSupported&) const = default;
};

using Failure = std::variant<NotSupported, DebridError>;

template <class T>
using Outcome = std::expected<T, Failure>;

// The wait service_call took from an answer's Retry-After header.
using RetryWait = std::optional<std::chrono::seconds>;

// The fixed text of an answer that is not the JSON it should be; the
// reader's own words never reach a caller.
inline constexpr std::string_view unreadable_answer_text = "an answer Harvel can't read";

DebridError error_of(ErrorKind kind);
DebridError other_error(std::string text);
DebridError too_many_requests(RetryWait wait);

// The unexpected outcomes of one failure, for `return`.
std::unexpected<Failure> fail(DebridError error);
std::unexpected<Failure> fail(ErrorKind kind);
std::unexpected<Failure> not_supported();

// Steps of the answer frame every service shares: an unreadable envelope
// is the service failing from status 500 up and an unreadable answer
// below; an unreadable wanted record is always an unreadable answer.
std::unexpected<Failure> unreadable_envelope(std::uint16_t status);
std::unexpected<Failure> unreadable_answer();

}  // namespace harvel::debrid
