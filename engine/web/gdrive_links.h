#pragma once
// Google Drive's link forms: which file (or folder) an address names, where
// its bytes are, and the answers by which Drive refuses a file.

#include <cstdint>
#include <optional>

#include "engine/url.h"
#include "engine/web/site_error.h"

namespace harvel::engine {

// The direct download address of a Drive file or document link:
//   /file/d/ID/..., /open?id=ID, /uc?id=ID  ->
//       https://drive.usercontent.google.com/download?id=ID&export=download
//   docs.google.com/{document,spreadsheets,presentation}/d/ID/...  ->
//       the same document's /export?format={docx,xlsx,pptx}
// with the link's "resourcekey" carried along. None for anything else, and
// none for an address that already is a download address (/uc with
// export=download, /download, a document's /export): Drive serves its
// confirmation pages there, and answering those with a download address
// would send the caller round in circles.
std::optional<Url> gdrive_download_url(const Url& url);

// https://drive.google.com/open?id=ID (and "resourcekey" when the address
// has one) for any Drive address that names a file, download addresses
// included; none otherwise.
std::optional<Url> gdrive_open_url(const Url& url);

// SignIn when a Drive address ended on Google's sign-in host; NoAccess for
// 401 or 403 from a Drive address; none otherwise.
std::optional<SiteError> gdrive_access_error(const Url& asked, const Url& final_url,
                                             std::uint16_t status);

// /drive/folders/ID (also under /drive/u/N/...), /folderview?id=ID and
// /embeddedfolderview?id=ID on a Drive host.
bool is_gdrive_folder(const Url& url);

}  // namespace harvel::engine
