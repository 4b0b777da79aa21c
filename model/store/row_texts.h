#pragma once
// The rows' texts as the list file holds them, kept from one save to the
// next under each row's digest, so that a save writes anew only the rows
// whose written content changed. A text is shared, never changed, so the
// saver's thread may hold it while the window thread saves again.

#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records/item.h"
#include "model/store/row_digest.h"

namespace harvel::model::store {

using SharedText = std::shared_ptr<const std::string>;

// How deep a row stands in the list file: in the "items" array of the
// file's object.
inline constexpr std::size_t row_depth = 2;

class RowTexts {
public:
    // Each row's text for the file, in the rows' order. Only the texts of
    // these rows are kept for the next call, and none of them when it
    // fails (a path that is not UTF-8), with the writer's words.
    std::expected<std::vector<SharedText>, std::string> texts_of(std::span<const Item* const> rows);

private:
    struct DigestHash {
        std::size_t operator()(const RowDigest& digest) const { return static_cast<std::size_t>(digest.low); }
    };

    // The text of a row that does not stand where it stood, once rows are
    // looked for; `misses` counts such rows.
    SharedText kept_text(const RowDigest& digest, std::size_t& misses);

    // The last call's rows, in their order.
    std::vector<RowDigest> digests_;
    std::vector<SharedText> texts_;
    // The same texts by digest, made when the rows no longer stand where
    // they stood.
    std::unordered_map<RowDigest, SharedText, DigestHash> by_digest_;
};

}  // namespace harvel::model::store
