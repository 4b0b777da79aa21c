#pragma once
// The links a text holds. A text with EF2 records (an export of this or
// another download manager) gives those records, in order, with their
// referer, cookies and user agent; any other text is scanned for web and
// FTP addresses and magnet links in one pass, so that a 64 MiB import
// takes about as long as reading it. Each address comes out as a browser
// writes it, and once.

#include <string_view>
#include <vector>

#include "model/transfer/found_link.h"

namespace harvel::model::transfer {

std::vector<FoundLink> links_in_text(std::string_view text);

}  // namespace harvel::model::transfer
