#pragma once
// The location database carried in the program: decompressed and indexed
// once, under a once-only initialiser, then looked up from any thread.
// `preload` moves that first load onto a thread named "geo loader" so the
// window thread never waits for it; a block that fails any check leaves
// the database "not available" and every look-up none.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/geo/geo_address.h"
#include "model/geo/geo_format.h"

namespace harvel::model::geo {

struct Country {
    std::uint8_t number = 0;  // 1..N, in the database's (alphabetical) order
    std::array<char, 2> code{};
    bool operator==(const Country&) const = default;
};

// Whether the load has finished, with or without a database.
bool is_ready();
// Starts the "geo loader" thread unless the load began; never waits. When
// no thread can be started the next look-up loads on its own thread.
void preload();
inline void start_loading() { preload(); }

// None for the addresses that never have a country (without loading), for
// one the data has no country for, and while the database is not available.
// Loads first (or waits for the loader) when that has not happened.
std::optional<Country> lookup(const IpAddress& address);
std::optional<Country> country_of(std::string_view address);

// The code's two bytes as text; "??" when they are not UTF-8.
std::string code_text(const std::array<char, 2>& code);

// The top-left pixel of country k's flag in the 16-a-row sheet of 32 × 24
// cells; none for 0 and above 250.
struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};
std::optional<Cell> flag_cell(std::uint8_t country);

// The credit line of the carried data (untranslated).
std::string_view data_credit();

// The pieces the load is made of, for the tests and the benchmark: the
// carried packed block, an xz block made into a database (none when it
// fails), and a look-up in a given one.
std::span<const std::uint8_t> packed_block();
std::optional<GeoBlock> load_packed(std::span<const std::uint8_t> packed);
std::optional<Country> lookup_in(const std::optional<GeoBlock>& block, const IpAddress& address);

}  // namespace harvel::model::geo
