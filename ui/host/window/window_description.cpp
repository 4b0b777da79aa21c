#include "ui/host/window/window_description.h"

namespace harvel::ui::host {

WindowDescription app_viewport() {
    WindowDescription description;
    description.app_id = "harvel";
    return description;
}

}  // namespace harvel::ui::host
