#pragma once
// The two lines of the notice shown when the download cap stops the
// queue: the cap itself, and the local clock time at which downloads
// resume (12-hour in English, 24-hour in every other language).

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

namespace harvel::model {

struct ResumeWait {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

std::pair<std::string, std::string> limit_notice_texts(std::uint32_t megabytes, std::uint32_t hours, ResumeWait wait);

// The same from a given moment in place of the clock's.
std::pair<std::string, std::string> limit_notice_texts_from(std::timespec now, std::uint32_t megabytes,
                                                            std::uint32_t hours, ResumeWait wait);

}  // namespace harvel::model
