#pragma once
// A row's digest: a 128-bit hash of every value the list file's writer
// would write for the row, in order, recorded by the same field walk that
// writes it. Whatever a change touches (a field, a nested record, a hook's
// output) changes what the walk records, so a text written for one digest
// stands for every row with that digest.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/records/item.h"

namespace harvel::model::store {

struct RowDigest {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    bool operator==(const RowDigest&) const = default;
};

// `scratch` is the caller's room for what the walk records, kept between
// rows so that a long list asks for it once.
RowDigest row_digest(const Item& row, std::string& scratch);

// The same hash of bytes as they stand, such as a row's in the file.
RowDigest bytes_digest(std::string_view bytes);

}  // namespace harvel::model::store
