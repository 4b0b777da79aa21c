#pragma once
// Where the debug symbols of a released version lie on the code host: one
// zip among the release's files, beside the release's signed checksum
// list, all under "<web>/<repository>/releases/download/v<version>/". The
// version names a folder in the data folder too, so only a plain version
// text is ever used.

#include <string>
#include <string_view>

#include "app/crashui/code_host.h"

namespace harvel::app {

inline constexpr std::string_view symbols_checksum_list = "SHA256SUMS.txt";
inline constexpr std::string_view symbols_list_signature = "SHA256SUMS.txt.sig";

// "Harvel-<version>-symbols-linux-x86_64.zip".
std::string symbols_asset_name(std::string_view version);

// The release's folder, ending in "/".
std::string symbols_release_folder(const CodeHost& host, std::string_view version);
// The folder joined with the package's name.
std::string symbols_asset_url(const CodeHost& host, std::string_view version);

// 1 to 64 letters, digits and ".+-_~", not starting with "." : a version
// that can name a folder and a file without leaving its folder.
bool is_plain_version(std::string_view version);

}  // namespace harvel::app
