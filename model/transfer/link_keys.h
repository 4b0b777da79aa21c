#pragma once
// What two links have to share to be one link, and the quick tests a
// dropped word or a magnet link gets: a magnet link is its info hash, any
// other address its browser form without the fragment.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::model::transfer {

// The lower-cased value of the first "xt=urn:btih:" part after
// "magnet:?", else of the first "xt=urn:btmh:" one (ASCII case ignored);
// neither its length nor its alphabet is checked.
std::optional<std::string> magnet_hash(std::string_view text);

// "magnet:" and the info hash; else the address as a browser writes it,
// without its fragment; else the text itself.
std::string seen_key(std::string_view link);

// The word begins with "http://", "https://", "ftp://", "ftps://" or
// "magnet:" in any ASCII case ("ftpes://" does not count).
bool looks_like_link(std::string_view word);

}  // namespace harvel::model::transfer
