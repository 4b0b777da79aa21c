#pragma once
// The App's own pickers (`FrameContext::request_picker`): the window's
// context keeps them until the main window's next pass, which files each
// under its id with that id's recipe, the request's title, folder and name
// filling the recipe's slots. The main window's body calls this once a
// frame.

#include "app/core/frame_context.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/recipes.h"

namespace harvel::ui::pickers {

RecipeFill fill_of(const app::PickerRequest& request);

void file_app_pickers(memory::WidgetUi& ui);

}  // namespace harvel::ui::pickers
