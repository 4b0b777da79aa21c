#pragma once
// Running a helper program to its end under a time limit and taking its
// answer: harvel-nmhost's "--register" and "--repair" runs, through the one
// runner of outside programs (run_to_end.h). Standard input is /dev/null;
// both outputs are read while it runs and kept; a child still running at
// the limit is killed with its group. Call it from a thread of its own.

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace harvel::platform {

inline constexpr std::chrono::seconds helper_time_limit{20};
// A helper answers with a line or two; more than this is no answer.
inline constexpr std::size_t helper_output_cap = 1 << 20;

// The words of its standard output, then of its standard error, joined by
// single spaces, when it exits with 0; otherwise "{program}: {error}" (not
// started), "{program} {argument}: {code}: {output}" or
// "{program} {argument}: no answer in 20s".
std::expected<std::string, std::string> wait_for_program(const std::filesystem::path& program,
                                                         std::string_view argument,
                                                         std::chrono::milliseconds limit = helper_time_limit);

// The words of a text (split at blanks and line breaks) joined by single
// spaces.
std::string joined_words(std::string_view text);

}  // namespace harvel::platform
