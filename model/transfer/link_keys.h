#pragma once
// What two links have to share to be one link, the name a link is shown
// by, and the quick tests a dropped word or a magnet link gets: a magnet
// link is its info hash, any other address its browser form without the
// fragment.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::model::transfer {

// The lower-cased value of the first "xt=urn:btih:" part after
// "magnet:?", else of the first "xt=urn:btmh:" one (ASCII case ignored);
// neither its length nor its alphabet is checked.
std::optional<std::string> magnet_hash(std::string_view text);

// The name a link is shown by: the first "dn" query value, decoded, when
// it is not blank; else the magnet info hash; else the address as given.
// Only the first "dn" counts, so a blank one is not passed over.
std::string link_display_name(std::string_view link);

// "magnet:" and the info hash; else the address as a browser writes it,
// without its fragment; else the text itself.
std::string seen_key(std::string_view link);

// The word begins with "http://", "https://", "ftp://", "ftps://" or
// "magnet:" in any ASCII case ("ftpes://" does not count).
bool looks_like_link(std::string_view word);

}  // namespace harvel::model::transfer
