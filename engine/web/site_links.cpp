// A Drive folder and the file host's page told apart from a file, and which
// addresses count as a site's page standing in front of a file.

#include "engine/web/site_links.h"

#include <string>

#include "engine/web/file_host.h"
#include "engine/web/gdrive_links.h"

namespace harvel::engine {

std::optional<SiteError> site_link_error(const Url& url) {
    if (is_gdrive_folder(url)) return SiteError{SiteError::Folder{}};
    if (is_file_host_page_link(url))
        return SiteError{SiteError::NeedsBrowser{std::string(file_host_name)}};
    return std::nullopt;
}

bool is_file_host_page(const Url& url) {
    return gdrive_download_url(url).has_value() || is_file_host_page_link(url);
}

}  // namespace harvel::engine
