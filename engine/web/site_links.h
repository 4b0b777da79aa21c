#pragma once
// Links that lead to a site's page instead of a file.

#include <optional>

#include "engine/url.h"
#include "engine/web/site_error.h"

namespace harvel::engine {

// Folder for a Google Drive folder link, NeedsBrowser for a page link of the
// file host beside Drive; none for any other address. Asked once, before a
// download's first request.
std::optional<SiteError> site_link_error(const Url& url);

// A Google Drive file or document link (one that gdrive_download_url turns
// into a download address), or the file host's page of a file.
bool is_file_host_page(const Url& url);

}  // namespace harvel::engine
