#pragma once
// The find request and its match: a search text tried against a
// download's file name, description and addresses, after full Unicode
// lower-casing unless the case must match, as the whole text or a part.

#include <string>
#include <string_view>

#include "model/records/item.h"

namespace harvel::app::find {

struct FindRequest {
    std::string text;
    bool in_file_name = true;
    bool in_description = false;
    bool in_addresses = false;
    bool match_case = false;
    bool whole_string = false;

    bool operator==(const FindRequest&) const = default;
};

// One text of a download against the search (its text already trimmed).
bool text_matches(const FindRequest& search, std::string_view field);

// The places the request names, in order: file name; description; the
// site, the link, the parent page and the referrer. A blank text matches
// nothing.
bool matches_download(const FindRequest& request, const model::Item& row);

// The request's text without white space at either end.
std::string trimmed_text(const FindRequest& request);

}  // namespace harvel::app::find
