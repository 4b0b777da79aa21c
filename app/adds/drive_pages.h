#pragma once
// Google Drive file pages behind a browser's video request: a Drive file
// is a plain download, so its page replaces a video look-up. A video frame
// served from one of Google's hosts counts when the page it sits on (the
// referer) is a Drive file.

#include <optional>
#include <string>
#include <string_view>

#include "ipc/request.h"

namespace harvel::app {

bool is_drive_file_link(std::string_view address);

// The page to download as a Drive file, from the request's video page and
// referer; none when it is not one.
std::optional<std::string> drive_page_of_request(const ipc::IpcRequest& request);

}  // namespace harvel::app
