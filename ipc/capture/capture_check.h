#pragma once
// The capture check every offered download passes, and the video button's
// check: the user's rules applied in a fixed order, the first rule that
// holds naming why the browser keeps it.

#include <optional>
#include <string_view>

#include "ipc/capture/capture_rules.h"

namespace harvel::ipc {

// The address's host is not empty and on the excluded sites.
bool site_excluded(const CaptureRules& rules, std::string_view address);
// The address's host, even an empty one, is on the sites without the
// video button.
bool video_site_listed(const CaptureRules& rules, std::string_view address);

// The browser, the file type, torrents (by name and address), the site,
// the referring web page's site and the excluded addresses, in this order.
std::optional<CaptureReason> check_capture(const CaptureRules& rules, std::string_view address,
                                           std::string_view file_name, std::string_view browser,
                                           std::optional<std::string_view> referring_page);

bool video_button_allowed(const CaptureRules& rules, std::string_view address,
                          std::optional<std::string_view> referring_page, std::string_view browser);

}  // namespace harvel::ipc
