// A row's texts by column, read from the texts kept for its download.

#include <array>

#include "app/core/row_texts.h"
#include "ui/main/list/columns.h"

namespace harvel::ui::list {

namespace {

using Field = app::KeptRowTexts::Field;

// The field each column shows, by column number; none for the queue
// column.
constexpr std::array<std::optional<Field>, column_count> column_fields{
    Field::file_name, std::nullopt,   Field::size,  Field::status, Field::time_left,    Field::speed,       Field::last_try,
    Field::description, Field::added, Field::kind, Field::peers,  Field::ratio,        Field::upload_speed};

// Read in step with column_fields: both tables are indexed by column number, so a column added or
// moved must change at the same place in both, or set_cell would write one text and cell would
// read another. The null entry marks the column that holds no text.
constexpr std::array<std::string app::RowTexts::*, column_count> column_members{
    &app::RowTexts::file_name, nullptr,           &app::RowTexts::size,  &app::RowTexts::status,
    &app::RowTexts::time_left, &app::RowTexts::speed, &app::RowTexts::last_try, &app::RowTexts::description,
    &app::RowTexts::added,     &app::RowTexts::kind,  &app::RowTexts::peers,    &app::RowTexts::ratio,
    &app::RowTexts::upload_speed};

}  // namespace

// The view points into the kept texts, so it must not outlive them; no texts, a column past the
// end and a column without a field all give an empty view.
std::string_view ListRow::cell(std::size_t column) const {
    if (!texts_ || column >= column_count || !column_fields[column]) return {};
    return texts_->text(*column_fields[column]);
}

std::string_view ListRow::status_name() const { return texts_ ? texts_->text(Field::status_key) : std::string_view(); }

std::string_view ListRow::status_detail() const {
    return texts_ ? texts_->postprocess().value_or(std::string_view()) : std::string_view();
}

// Kept texts are const, so a change unpacks them, edits one member and packs a new object; whoever
// still shares the old one sees no change. Columns without a text are ignored.
void ListRow::set_cell(std::size_t column, std::string text) {
    if (column >= column_count || !column_members[column]) return;
    app::RowTexts texts = texts_ ? texts_->unpacked() : app::RowTexts{};
    texts.*column_members[column] = std::move(text);
    texts_ = std::make_shared<const app::KeptRowTexts>(texts);
}

// Replaces the key that status_name reads, not the text shown in the Status column.
void ListRow::set_status_name(std::string text) {
    app::RowTexts texts = texts_ ? texts_->unpacked() : app::RowTexts{};
    texts.status_key = std::move(text);
    texts_ = std::make_shared<const app::KeptRowTexts>(texts);
}

}  // namespace harvel::ui::list
