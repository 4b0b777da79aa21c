/*
 * Appends timed lines to a job's log; the `SharedStatus` form takes the mutex and calls the plain
 * one, whose caller must own or have locked the status.
 */
#include "tools/videojob/video_status.h"

namespace harvel::tools {

void push_log_line(VideoStatus& status, std::string text) {
    status.log.push_back({std::chrono::system_clock::now(), std::move(text)});
    while (status.log.size() > most_log_lines) status.log.pop_front();
}

void push_log_line(SharedStatus& shared, std::string text) {
    std::lock_guard lock(shared.mutex);
    push_log_line(shared.status, std::move(text));
}

}  // namespace harvel::tools
