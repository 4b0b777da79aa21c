#pragma once
// "Open with" for a file through the desktop portal's OpenURI interface on
// the session bus: the file goes as a descriptor, so its path never reaches
// a shell or another program's command line, and the portal asks the user
// which program opens it. The call waits for the user's answer without a
// time limit, as a system dialog would: run it on a thread of its own.

#include <expected>
#include <string>

namespace harvel::platform {

enum class PortalAnswer { Opened, Cancelled };

struct PortalError {
    bool no_service = false;  // nothing on the bus answers for the portal
    std::string message;      // the bus's or the portal's own words

    // What the user reads after "could not be opened: ".
    std::string user_text() const;
};

// `file`: a descriptor open for reading; it stays the caller's.
std::expected<PortalAnswer, PortalError> portal_open_file(int file);

}  // namespace harvel::platform
