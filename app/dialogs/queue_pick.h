#pragma once
// The "Download later" choice: downloads to file into a queue the user
// picks, kept by the queue's name so that a queue deleted while the
// dialog was open never sends them into whichever queue took its place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace harvel::app {

struct QueuePick {
    std::vector<std::uint64_t> ids;
    std::vector<std::string> queue_names;  // as they stood at opening
    std::size_t chosen = 0;                // into queue_names
    bool start_now = false;
};

// The dialog's answer: the queue picked and "Start the queue now".
struct QueueChoice {
    std::size_t chosen = 0;
    bool start_now = false;
};

}  // namespace harvel::app
