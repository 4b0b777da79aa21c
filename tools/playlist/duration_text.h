#pragma once
// A duration as the playlist dialog's table and the command line show it
// beside an entry: "0:59", "59:59", "1:00:00", "100:00:00".

#include <string>

namespace harvel::tools {

// Whole seconds, halves away from zero; negative and NaN count as 0.
std::string format_duration(double seconds);

}  // namespace harvel::tools
