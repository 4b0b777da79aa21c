#pragma once
// The list file as pieces of text: each row's text, shared with the rows'
// texts kept between saves, and the few other members written apart. The
// window thread makes the pieces, which costs only the rows that changed;
// the saver's thread joins them into the file's bytes, the same bytes
// `list_text` writes.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/records/item.h"
#include "model/records/layout.h"
#include "model/records/queue.h"
#include "model/settings/settings.h"
#include "model/store/list_file.h"
#include "model/store/row_texts.h"

namespace harvel::model::store {

struct ListPieces {
    std::uint64_t next_id = 1;
    std::vector<SharedText> items;  // the rows and kept rows, in the file's order
    std::string columns;
    std::string settings;
    std::string queues;
};

// Fails with the writer's words, as `list_text` does.
std::expected<ListPieces, std::string> list_pieces(std::uint64_t next_id, std::span<const Item> rows,
                                                   std::span<const KeptRow> kept_rows,
                                                   const std::optional<Layout>& columns, const Settings& settings,
                                                   std::span<const Queue> queues, RowTexts& row_texts);

std::string joined_text(const ListPieces& pieces);

}  // namespace harvel::model::store
