#pragma once
// Whether a file name is an archive the extractor can open: a volume of a
// split archive, or one of the single-file archive endings. The row menu's
// Extract entry, the extraction queue and the grabber's file-name checks
// share this one rule.

#include <string_view>

namespace harvel::app {

// Lower-cased by Unicode's full mapping first; a name that is only an
// ending (".zip") is not an archive.
bool looks_like_archive(std::string_view file_name);

}  // namespace harvel::app
