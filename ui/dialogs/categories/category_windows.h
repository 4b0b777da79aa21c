#pragma once
// The category dialogs: the editor ("Add category" or "Category
// properties": name, file types, folder; a name already another
// category's shows the clash line and disables OK; General and Torrents
// change only their folder) and "Delete category" with what becomes of
// its downloads. Their steps carry the accepted edit and the choice,
// which the App applies.

#include <span>
#include <string>

#include "app/core/app.h"
#include "model/categories/category_edit.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/dialogs/notice/notice_dialogs.h"

namespace harvel::ui::dialogs {

inline constexpr Extent category_editor_size{420, 196};
inline constexpr float delete_category_width = 500;
inline constexpr float delete_category_height = 150;

DialogStep<model::AcceptedCategory> category_editor_window(DialogOwner& owner, model::CategoryEditor& editor,
                                                           std::span<const std::string> labels);
DialogStep<model::AcceptedCategory> category_editor_body(memory::WidgetUi& ui, model::CategoryEditor& editor,
                                                         std::span<const std::string> labels,
                                                         std::string_view current, memory::Point origin);

// "Restore the built-in categories": Done on yes.
std::string restore_categories_message();
DialogStep<> restore_categories_question(DialogOwner& owner);

// Done with true: the downloads leave the list.
DialogStep<bool> delete_category_window(DialogOwner& owner, app::CategoryDeletion& deletion);
// The question, the two choices and the buttons, `extra` below the
// question's first two lines.
DialogStep<bool> delete_category_body(memory::WidgetUi& ui, app::CategoryDeletion& deletion, float extra,
                                      memory::Point origin);

}  // namespace harvel::ui::dialogs
