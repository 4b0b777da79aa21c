#pragma once
// The text that tells the download-volume limit was reached: two lines,
// the limit as stored, and when the downloads go on by the local clock
// (as the regional setting writes times of day).

#include <cstdint>
#include <string>

namespace harvel::app {

std::string volume_limit_notice(std::uint32_t mb, std::uint32_t hours, std::int64_t resume_local_secs);

}  // namespace harvel::app
