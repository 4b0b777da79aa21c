/*
 * Moves picker requests from the window's frame context into the dialog queue, turning each into a
 * full request through the recipe for its id.
 */
#include "ui/pickers/app_pickers.h"

#include "logging/logger.h"
#include "ui/host/frame/host_context.h"
#include "ui/pickers/pick.h"

namespace harvel::ui::pickers {

RecipeFill fill_of(const app::PickerRequest& request) {
    return RecipeFill{.title = request.title, .folder = request.start_folder, .name = request.proposed_name,
                      .subject = {}, .ef2 = request.ef2, .save_as_confirmed = nullptr};
}

void file_app_pickers(memory::WidgetUi& ui) {
    auto* context = dynamic_cast<host::HostContext*>(&ui.host().frame_context());
    // With another kind of frame context there are no requests to take.
    if (context == nullptr) return;
    for (const app::PickerRequest& request : context->take_picker_requests()) {
        auto made = request_for(request.id, fill_of(request));
        if (!made) {
            // An unknown id is dropped with a warning; the requests after it are still filed.
            logging::logger("harvel::ui")->warn("file dialogs: no dialog is known for \"{}\"", request.id);
            continue;
        }
        winui::pick(ui, request.id, std::move(*made));
    }
}

}  // namespace harvel::ui::pickers
