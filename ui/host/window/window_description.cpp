#include "ui/host/window/window_description.h"

#include <utility>

namespace harvel::ui::host {

WindowDescription app_viewport() {
    WindowDescription description;
    description.app_id = "harvel";
    return description;
}

WindowDescription popup_viewport(std::string title) {
    WindowDescription description = app_viewport();
    description.title = std::move(title);
    description.decorated = false;
    description.resizable = false;
    description.taskbar = false;
    description.floating = true;
    description.active = false;
    description.popup = true;
    return description;
}

}  // namespace harvel::ui::host
