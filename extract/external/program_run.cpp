/*
 * Starts an outside extractor, waits for its end and turns the runner's failures into extraction
 * errors, leaving the exit code for the caller to judge.
 */
#include "extract/external/program_run.h"

namespace harvel::extract {

std::expected<platform::RunEnd, ExtractError> run_extractor(platform::RunCommand command,
                                                            const std::atomic<bool>* cancel) {
    command.own_session = true;
    auto ran = platform::run_to_end(command, {.limit = std::chrono::milliseconds(-1),
                                              .cancel = cancel,
                                              .output_cap = extractor_output_cap});
    // A program that ran and failed also comes back here as a success, so callers must check
    // exit_code themselves.
    if (ran) return std::move(*ran);
    using Kind = platform::RunFailure::Kind;
    switch (ran.error().kind) {
        case Kind::Cancelled: return std::unexpected(ExtractError{ExtractError::Cancelled{}});
        // Only a listing of more entries than any limit allows is that long.
        case Kind::OutputTooLarge: return std::unexpected(ExtractError{ExtractError::TooManyEntries{}});
        // These share one answer, which carries the runner's own error code.
        case Kind::NotStarted:
        case Kind::TimedOut:
        case Kind::Io: break;
    }
    return std::unexpected(ExtractError{ExtractError::Io{ran.error().error}});
}

}  // namespace harvel::extract
