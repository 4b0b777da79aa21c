#pragma once
// A tool job's end state in the words the console prints it with:
// Running, Done("path"), Failed("text"), Stopped. The text in parentheses
// is quoted as a string literal: backslash, double quote and control
// characters escaped.

#include <string>
#include <string_view>

#include "tools/videojob/video_status.h"

namespace harvel::cli {

std::string quoted_text(std::string_view text);

std::string job_state_words(const tools::VideoState& state);

}  // namespace harvel::cli
