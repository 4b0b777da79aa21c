#pragma once
// A tool job's end state in the words a --json line gives it with:
// Running, Done("path"), Failed("text"), Stopped (the text in parentheses
// quoted as a string literal: backslash, double quote and control
// characters escaped), and in the sentence a person reads it in.

#include <string>
#include <string_view>

#include "tools/videojob/video_status.h"

namespace harvel::cli {

std::string quoted_text(std::string_view text);

std::string job_state_words(const tools::VideoState& state);

// The failure's own text, or the state in the interface language.
std::string job_state_sentence(const tools::VideoState& state);

}  // namespace harvel::cli
