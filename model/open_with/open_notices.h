#pragma once
// The notices of opening a finished file, shared by "Open", "Open with"
// and "show in folder": the file's shown name (one isolated run, so a
// right-to-left name reads whole), the missing-file texts and the failure.

#include <string>
#include <string_view>

namespace harvel::model {

inline constexpr std::string_view open_notice_kind = "Open";

std::string shown_file_name(std::string_view path);

// `dragged_out`: the file left through a drag out of Download complete.
std::string missing_file_text(const std::string& file, bool dragged_out);
std::string open_failure_text(const std::string& file, const std::string& error);

}  // namespace harvel::model
