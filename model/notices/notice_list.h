#pragma once
// The process-wide list of notices the main window shows on its next
// frames: any thread appends a kind (such as "Open") and a message, and
// the window takes what has gathered.

#include <string>
#include <vector>

namespace harvel::model {

struct Notice {
    std::string kind;
    std::string message;

    bool operator==(const Notice&) const = default;
};

void push_notice(std::string kind, std::string message);

// Everything appended since the last call, oldest first.
std::vector<Notice> take_notices();

}  // namespace harvel::model
