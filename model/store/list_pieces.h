#pragma once
// The list file as pieces: each row either a text made for this save or
// the place of its unchanged bytes in the last file written, and the few
// other members written apart. The window thread makes the pieces, which
// costs only the rows that changed; the saver's thread writes them as the
// file's bytes, the same bytes `list_text` writes, through one small
// buffer, copying the unchanged rows from that file.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "i18n/atomic_save.h"
#include "model/records/item.h"
#include "model/records/layout.h"
#include "model/records/queue.h"
#include "model/settings/settings.h"
#include "model/store/kept_file.h"
#include "model/store/list_file.h"
#include "model/store/row_texts.h"

namespace harvel::model::store {

struct ListPieces {
    std::uint64_t next_id = 1;
    std::vector<ItemPiece> items;  // the rows and kept rows, in the file's order
    std::shared_ptr<const KeptFile> source;  // where the rows without a text stand
    std::uint64_t made = 0;  // the rows' pieces' mark (RowPieces::made)
    std::string columns;
    std::string settings;
    std::string queues;
};

// Fails with the writer's words, as `list_text` does.
std::expected<ListPieces, std::string> list_pieces(std::uint64_t next_id, std::span<const Item> rows,
                                                   std::span<const KeptRow> kept_rows,
                                                   const std::optional<Layout>& columns, const Settings& settings,
                                                   std::span<const Queue> queues, RowTexts& row_texts);

// Only the rows, as a list file that holds nothing else: what stands
// beside a list that could not be saved, so that its rows are not lost.
std::expected<std::string, std::string> rows_text(std::uint64_t next_id, std::span<const Item> rows,
                                                  std::span<const KeptRow> kept_rows);

// The parts handed to `put` are about this long: large enough that the
// writes cost little more than one, small enough to stay in the cache.
inline constexpr std::size_t list_part_size = std::size_t{1} << 20;

// The file's bytes, handed to `put` in order in parts of about `part_size`;
// the first failure of `put` ends the writing and is returned. A row to
// copy whose bytes no longer hash as written ends it too, with
// `kept_file_changed()` for its code. `places`, when given, gets where each
// row's bytes stand in what was handed over, in the rows' order.
i18n::SaveResult write_pieces(const ListPieces& pieces, const i18n::SavePart& put,
                              std::size_t part_size = list_part_size, std::vector<RowPlace>* places = nullptr);

}  // namespace harvel::model::store
