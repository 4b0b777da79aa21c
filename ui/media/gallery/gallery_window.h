#pragma once
// "Download a gallery" (id "gallery-page", 500 × 214 points): the page
// address checked with gallery-dl as it is typed, the gallery-dl offer, the
// folder and the file limit, and the buttons; the window that frames it,
// takes its jobs' answers, shows its Helpers page and checks the folder;
// and the fixed order's row that adds its download. Window thread only.

#include <asio/any_io_executor.hpp>
#include <variant>

#include "app/media/gallery/gallery_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::media {

enum class GalleryPageAnswer { none, accept, cancel };

GalleryPageAnswer show_gallery_page(memory::WidgetUi& ui, app::media::GalleryState& state, memory::Point origin,
                                    const asio::any_io_executor& runtime);

// Open also while an accepted download waits for its folder's look.
enum class GalleryWindowStep { open, closed };
GalleryWindowStep gallery_window(dialogs::DialogOwner& owner, app::media::GalleryState& state,
                                 const asio::any_io_executor& runtime);

// Row 36: the dialog while open, and its download added once it is ready.
void show_gallery(app::App& app, dialogs::DialogOwner& owner);

}  // namespace harvel::ui::media
