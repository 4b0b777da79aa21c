// The members besides the rows are small and written whole each time, at
// the depth they stand in the file, so that joining only copies texts.

#include "model/store/list_pieces.h"

#include "i18n/tr.h"
#include "json/record_writer.h"
#include "model/settings/settings_form.h"
#include "model/store/detail/list_layout.h"

namespace harvel::model::store {

namespace {

// Where a member's value stands: in the file's object.
constexpr std::size_t member_depth = 1;

// The parts as the texts made for them. The writer only appends to its
// text, so what stands in it can go to the file whenever it is long enough.
class PieceParts final : public detail::ListParts {
public:
    PieceParts(const ListPieces& pieces, std::string& out, const i18n::SavePart& put, std::size_t part_size,
               std::vector<RowPlace>* places)
        : pieces_(pieces), out_(out), put_(put), part_size_(part_size), places_(places) {}

    void items(json::CompactWriter& writer) override {
        std::string copied;
        for (const ItemPiece& piece : pieces_.items) {
            if (!written_) return;
            std::string_view bytes;
            if (piece.text) {
                bytes = *piece.text;
            } else {
                copied.clear();
                if (!pieces_.source || !pieces_.source->read(piece.place, copied)) {
                    written_ = std::unexpected(i18n::IoError{
                        kept_file_changed(), i18n::tr("the list file was changed by another program since Harvel "
                                                      "wrote it; every row is written again")});
                    return;
                }
                bytes = copied;
            }
            writer.raw(bytes);
            if (places_ != nullptr && piece.row) {
                // The row's bytes end what the writer holds.
                places_->push_back(RowPlace{handed_ + out_.size() - bytes.size(),
                                            static_cast<std::uint32_t>(bytes.size()),
                                            piece.text ? bytes_digest(bytes) : piece.place.bytes});
            }
            if (out_.size() >= part_size_) hand_over();
        }
    }
    void columns(json::CompactWriter& writer) override { writer.raw(pieces_.columns); }
    void settings(json::CompactWriter& writer) override { writer.raw(pieces_.settings); }
    void queues(json::CompactWriter& writer) override { writer.raw(pieces_.queues); }

    // Hands what stands in the text to `put`, once nothing failed before.
    i18n::SaveResult hand_over() {
        if (written_) {
            written_ = put_(out_);
            handed_ += out_.size();
            out_.clear();
        }
        return written_;
    }

private:
    const ListPieces& pieces_;
    std::string& out_;
    const i18n::SavePart& put_;
    const std::size_t part_size_;
    std::vector<RowPlace>* places_;
    std::uint64_t handed_ = 0;
    i18n::SaveResult written_;
};

template <class Write>
std::expected<std::string, std::string> member_text(Write write) {
    std::string out;
    json::IndentedWriter writer(out, member_depth);
    write(writer);
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

// The rows to write (a private window's rows are never stored) and their
// pieces, with the kept rows at their places among them.
std::expected<RowPieces, std::string> item_pieces(std::span<const Item> rows, std::span<const KeptRow> kept_rows,
                                                  RowTexts& row_texts) {
    std::vector<const Item*> stored;
    stored.reserve(rows.size());
    for (const Item& row : rows) {
        if (!row.origin->private_window) stored.push_back(&row);
    }
    auto made = row_texts.pieces_of(stored);
    if (!made) return std::unexpected(made.error());
    if (kept_rows.empty()) return made;
    std::vector<ItemPiece> items;
    items.reserve(made->pieces.size() + kept_rows.size());
    detail::KeptPlaces kept(kept_rows, [&items](const KeptRow& row) {
        items.push_back(ItemPiece{std::make_shared<const std::string>(row.text), {}, false});
    });
    kept.first();
    std::size_t next_piece = 0;
    for (const Item& row : rows) {
        if (!row.origin->private_window) items.push_back(std::move(made->pieces[next_piece++]));
        kept.after(row.id);
    }
    kept.rest();
    made->pieces = std::move(items);
    return made;
}

}  // namespace

std::expected<ListPieces, std::string> list_pieces(std::uint64_t next_id, std::span<const Item> rows,
                                                   std::span<const KeptRow> kept_rows,
                                                   const std::optional<Layout>& columns, const Settings& settings,
                                                   std::span<const Queue> queues, RowTexts& row_texts) {
    ListPieces pieces;
    pieces.next_id = next_id;
    auto items = item_pieces(rows, kept_rows, row_texts);
    if (!items) return std::unexpected(items.error());
    auto columns_text = member_text([&](json::CompactWriter& writer) {
        json::write_value(writer, columns ? *columns : default_layout());
    });
    auto settings_text = member_text([&](json::CompactWriter& writer) { write_settings(writer, settings); });
    auto queues_text = member_text([&](json::CompactWriter& writer) { detail::write_queues(writer, queues); });
    if (!columns_text) return std::unexpected(columns_text.error());
    if (!settings_text) return std::unexpected(settings_text.error());
    if (!queues_text) return std::unexpected(queues_text.error());
    pieces.items = std::move(items->pieces);
    pieces.source = std::move(items->source);
    pieces.made = items->made;
    pieces.columns = std::move(*columns_text);
    pieces.settings = std::move(*settings_text);
    pieces.queues = std::move(*queues_text);
    return pieces;
}

std::expected<std::string, std::string> rows_text(std::uint64_t next_id, std::span<const Item> rows,
                                                  std::span<const KeptRow> kept_rows) {
    // Nothing was written for these texts, so each row has one.
    RowTexts fresh;
    auto items = item_pieces(rows, kept_rows, fresh);
    if (!items) return std::unexpected(items.error());
    std::string out;
    json::IndentedWriter writer(out);
    writer.begin_object();
    writer.key("version");
    writer.number(static_cast<std::uint64_t>(list_version));
    writer.key("next_id");
    writer.number(next_id);
    writer.key("items");
    writer.begin_array();
    for (const ItemPiece& piece : items->pieces) writer.raw(*piece.text);
    writer.end_array();
    writer.end_object();
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

i18n::SaveResult write_pieces(const ListPieces& pieces, const i18n::SavePart& put, std::size_t part_size,
                              std::vector<RowPlace>* places) {
    std::string out;
    // Room for a part and the row that passes its end.
    out.reserve(part_size + part_size / 8);
    json::IndentedWriter writer(out);
    if (places != nullptr) places->clear();
    PieceParts parts(pieces, out, put, part_size, places);
    detail::write_list_layout(writer, pieces.next_id, parts);
    return parts.hand_over();
}

}  // namespace harvel::model::store
