#pragma once
// The sites whose downloads stay with the browser until the user says
// otherwise: the program's settings and the browser host's capture rules
// start from this one text.

#include <string_view>

namespace harvel::ipc {

// In the capture rules' pattern form ("*." covers the name and every host
// under it): Windows' update hosts and a site seal's host, as the stored
// defaults have always named them. No browser on Linux fetches from
// these; a Linux distribution's hosts stay out on purpose, since users
// want its ISO and package links captured.
inline constexpr std::string_view default_excluded_sites =
    "*.update.microsoft.com download.windowsupdate.com *.download.windowsupdate.com seal.digicert.com "
    "go.microsoft.com *.wns.windows.com";

}  // namespace harvel::ipc
