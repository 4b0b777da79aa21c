#pragma once
// The file names of an info dictionary exactly as the metainfo spells
// them ("path.utf-8" and "name.utf-8" first, as the engine reads them),
// for the name check. Padding files (BEP 47 "p") are left out. A
// component that is not UTF-8 ends its file's names.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torrent/names/name_check.h"

namespace harvel::torrent {

struct RawNames {
    std::optional<std::string> name;  // none when the info has no name
    std::vector<FileNames> files;     // a single-file torrent gives its name
    bool multi_file = false;          // the info has a "files" list
};

// The error is the decoder's text.
std::expected<RawNames, std::string> read_raw_names(std::string_view bytes);

}  // namespace harvel::torrent
