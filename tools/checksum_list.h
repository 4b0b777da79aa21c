#pragma once
// Looking a file up in a checksum list as sha256sum writes it: "HASH  name"
// or "HASH *name" (binary mode), LF or CR LF line ends; unusable lines are
// passed over and the first usable line that names the file wins.

#include <optional>
#include <string_view>

#include "tools/fetch.h"

namespace harvel::tools {

// Names compare byte for byte, case included.
std::optional<Sha256> checksum_for(std::string_view list, std::string_view file_name);

}  // namespace harvel::tools
