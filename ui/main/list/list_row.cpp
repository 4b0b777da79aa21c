// A row's texts: shared with whoever made them, or the row's own copy once
// it was given a text of its own.

#include "ui/main/list/columns.h"

namespace harvel::ui::list {

namespace {

const std::string& no_list_text() {
    static const std::string none;
    return none;
}

}  // namespace

struct ListRow::OwnTexts {
    std::array<std::string, column_count> cells;
    std::string status_name;
};

const std::string& ListRow::cell(std::size_t column) const {
    const std::string* text = column < column_count ? cells_[column] : nullptr;
    return text ? *text : no_list_text();
}

const std::string& ListRow::status_name() const { return status_name_ ? *status_name_ : no_list_text(); }

void ListRow::show(std::shared_ptr<const void> owner, const std::array<const std::string*, column_count>& cells,
                   const std::string* status_name) {
    owner_ = std::move(owner);
    cells_ = cells;
    status_name_ = status_name;
    own_ = nullptr;
}

ListRow::OwnTexts& ListRow::own_texts() {
    // A copy of the row shares its texts: the first change of either makes
    // its own.
    if (own_ && owner_.use_count() == 1) return *own_;
    auto own = std::make_shared<OwnTexts>();
    for (std::size_t column = 0; column < column_count; ++column) own->cells[column] = cell(column);
    own->status_name = status_name();
    for (std::size_t column = 0; column < column_count; ++column) cells_[column] = &own->cells[column];
    status_name_ = &own->status_name;
    own_ = own.get();
    owner_ = std::move(own);
    return *own_;
}

void ListRow::set_cell(std::size_t column, std::string text) {
    if (column < column_count) own_texts().cells[column] = std::move(text);
}

void ListRow::set_status_name(std::string text) { own_texts().status_name = std::move(text); }

}  // namespace harvel::ui::list
