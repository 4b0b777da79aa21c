#pragma once
// The download list written out for other programs: as EF2 records (the
// export other download managers read, with the referer, cookies and
// agent the browser sent for each download) or as a plain list of
// addresses. Lines end in CR LF; nothing stands before the first record
// or after the last. Addresses are written without their password, as
// the list file keeps them.

#include <span>
#include <string>

#include "model/records/item.h"

namespace harvel::model::transfer {

std::string ef2_text(std::span<const Item> downloads);
std::string address_list_text(std::span<const Item> downloads);

}  // namespace harvel::model::transfer
