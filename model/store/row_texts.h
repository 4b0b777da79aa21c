#pragma once
// What the last list file written holds of each row: its digest and where
// its bytes stand in that file, which the saver keeps open. A save writes
// anew only the rows whose written content changed and copies the others
// from that file; nothing of a row's text is kept between saves.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records/item.h"
#include "model/store/kept_file.h"
#include "model/store/row_digest.h"

namespace harvel::model::store {

using SharedText = std::shared_ptr<const std::string>;

// How deep a row stands in the list file: in the "items" array of the
// file's object.
inline constexpr std::size_t row_depth = 2;

// One value of the file's "items": a text made now, or else the bytes at
// `place` of the file the pieces copy from.
struct ItemPiece {
    SharedText text;
    RowPlace place;
    bool row = true;  // false for a kept row's text, which is no row's
};

// The rows' pieces of one save: `source` is the file their places stand in.
struct RowPieces {
    std::uint64_t made = 0;  // tells this save's pieces from others
    std::vector<ItemPiece> pieces;
    std::shared_ptr<const KeptFile> source;
};

class RowTexts {
public:
    // Each row's piece, in the rows' order. Fails when a row has no text
    // (a path that is not UTF-8), with the writer's words.
    std::expected<RowPieces, std::string> pieces_of(std::span<const Item* const> rows);

    // The rows of the pieces `made` now stand in `file` at `places`, in
    // their order. Told of other pieces than the last made, nothing changes:
    // the rows were saved again since.
    void written(std::uint64_t made, std::shared_ptr<const KeptFile> file, std::vector<RowPlace> places);

    // Rows as `file` holds them at `places`, a file read rather than
    // written: until a file is written, a row written anew whose bytes
    // stand there the same is copied from there instead of kept as a text.
    void seed(std::shared_ptr<const KeptFile> file, std::vector<RowPlace> places);

private:
    struct DigestHash {
        std::size_t operator()(const RowDigest& digest) const { return static_cast<std::size_t>(digest.low); }
    };

    // The place of a row that does not stand where it stood, once rows are
    // looked for; `misses` counts such rows.
    const RowPlace* kept_place(const RowDigest& digest, std::size_t& misses);

    // The rows of the kept file, in its order.
    std::shared_ptr<const KeptFile> file_;
    std::vector<RowDigest> digests_;
    std::vector<RowPlace> places_;
    // The same places by digest, made when the rows no longer stand where
    // they stood.
    std::unordered_map<RowDigest, std::size_t, DigestHash> by_digest_;
    // The file read, its rows' places by their bytes' hashes.
    std::shared_ptr<const KeptFile> seed_file_;
    std::vector<RowPlace> seed_;
    // The last pieces made, until their file is written.
    std::uint64_t made_ = 0;
    std::vector<RowDigest> made_digests_;
};

}  // namespace harvel::model::store
