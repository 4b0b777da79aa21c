// The failures the answer checks build most often.

#include "debrid/outcome.h"

#include <string>
#include <utility>

namespace harvel::debrid {

DebridError error_of(ErrorKind kind) { return DebridError{.kind = kind, .text = {}, .wait = {}}; }

// The text goes into the error as it is, so an Other error carries its own wording where the
// remaining kinds made by `error_of` have empty text.
DebridError other_error(std::string text) {
    return DebridError{.kind = ErrorKind::Other, .text = std::move(text), .wait = {}};
}

// Without a wait the error's own field stays empty; a wait of 30 seconds is stored as
// 30,000,000,000 nanoseconds.
DebridError too_many_requests(RetryWait wait) {
    DebridError error = error_of(ErrorKind::TooManyRequests);
    if (wait) error.wait = std::chrono::nanoseconds(*wait);
    return error;
}

std::unexpected<Failure> fail(DebridError error) { return std::unexpected<Failure>(std::move(error)); }

std::unexpected<Failure> fail(ErrorKind kind) { return fail(error_of(kind)); }

std::unexpected<Failure> not_supported() { return std::unexpected<Failure>(NotSupported{}); }

// Status 503 gives ServiceDown and 404 gives the fixed unreadable text; 500 itself counts as the
// service's failure.
std::unexpected<Failure> unreadable_envelope(std::uint16_t status) {
    return status >= 500 ? fail(ErrorKind::ServiceDown) : unreadable_answer();
}

std::unexpected<Failure> unreadable_answer() { return fail(other_error(std::string(unreadable_answer_text))); }

}  // namespace harvel::debrid
