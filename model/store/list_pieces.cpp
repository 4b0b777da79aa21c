// The members besides the rows are small and written whole each time, at
// the depth they stand in the file, so that joining only copies texts.

#include "model/store/list_pieces.h"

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
    PieceParts(const ListPieces& pieces, std::string& out, const i18n::SavePart& put, std::size_t part_size)
        : pieces_(pieces), out_(out), put_(put), part_size_(part_size) {}

    void items(json::CompactWriter& writer) override {
        for (const SharedText& text : pieces_.items) {
            if (!written_) return;
            writer.raw(*text);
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
            out_.clear();
        }
        return written_;
    }

private:
    const ListPieces& pieces_;
    std::string& out_;
    const i18n::SavePart& put_;
    const std::size_t part_size_;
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
// texts, with the kept rows at their places among them.
std::expected<std::vector<SharedText>, std::string> item_texts(std::span<const Item> rows,
                                                               std::span<const KeptRow> kept_rows,
                                                               RowTexts& row_texts) {
    std::vector<const Item*> stored;
    stored.reserve(rows.size());
    for (const Item& row : rows) {
        if (!row.origin->private_window) stored.push_back(&row);
    }
    auto texts = row_texts.texts_of(stored);
    if (!texts) return std::unexpected(texts.error());
    if (kept_rows.empty()) return texts;
    std::vector<SharedText> items;
    items.reserve(texts->size() + kept_rows.size());
    detail::KeptPlaces kept(kept_rows, [&items](const KeptRow& row) { items.push_back(std::make_shared<const std::string>(row.text)); });
    kept.first();
    std::size_t next_text = 0;
    for (const Item& row : rows) {
        if (!row.origin->private_window) items.push_back(std::move((*texts)[next_text++]));
        kept.after(row.id);
    }
    kept.rest();
    return items;
}

}  // namespace

std::expected<ListPieces, std::string> list_pieces(std::uint64_t next_id, std::span<const Item> rows,
                                                   std::span<const KeptRow> kept_rows,
                                                   const std::optional<Layout>& columns, const Settings& settings,
                                                   std::span<const Queue> queues, RowTexts& row_texts) {
    ListPieces pieces;
    pieces.next_id = next_id;
    auto items = item_texts(rows, kept_rows, row_texts);
    if (!items) return std::unexpected(items.error());
    auto columns_text = member_text([&](json::CompactWriter& writer) {
        json::write_value(writer, columns ? *columns : default_layout());
    });
    auto settings_text = member_text([&](json::CompactWriter& writer) { write_settings(writer, settings); });
    auto queues_text = member_text([&](json::CompactWriter& writer) { detail::write_queues(writer, queues); });
    if (!columns_text) return std::unexpected(columns_text.error());
    if (!settings_text) return std::unexpected(settings_text.error());
    if (!queues_text) return std::unexpected(queues_text.error());
    pieces.items = std::move(*items);
    pieces.columns = std::move(*columns_text);
    pieces.settings = std::move(*settings_text);
    pieces.queues = std::move(*queues_text);
    return pieces;
}

std::expected<std::string, std::string> rows_text(std::uint64_t next_id, std::span<const Item> rows,
                                                  std::span<const KeptRow> kept_rows) {
    RowTexts fresh;
    auto items = item_texts(rows, kept_rows, fresh);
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
    for (const SharedText& text : *items) writer.raw(*text);
    writer.end_array();
    writer.end_object();
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

i18n::SaveResult write_pieces(const ListPieces& pieces, const i18n::SavePart& put, std::size_t part_size) {
    std::string out;
    // Room for a part and the row that passes its end.
    out.reserve(part_size + part_size / 8);
    json::IndentedWriter writer(out);
    PieceParts parts(pieces, out, put, part_size);
    detail::write_list_layout(writer, pieces.next_id, parts);
    return parts.hand_over();
}

}  // namespace harvel::model::store
