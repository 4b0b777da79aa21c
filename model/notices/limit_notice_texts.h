#pragma once
// The two lines of the notice shown when the download cap stops the
// queue: the cap itself, and the local clock time at which downloads
// resume, written by the regional clock choice (12- or 24-hour).

#include <cstdint>
#include <string>
#include <utility>

namespace harvel::model {

struct ResumeWait {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

// `local_now_secs` is the local clock read as seconds since 1970-01-01
// 00:00 local time; the resume moment is `wait` after it, a part second
// counted as a whole one.
std::pair<std::string, std::string> limit_notice_texts(std::uint32_t megabytes, std::uint32_t hours, ResumeWait wait,
                                                       std::int64_t local_now_secs);

}  // namespace harvel::model
