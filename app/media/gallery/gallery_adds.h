#pragma once
// The gallery dialog as the application opens it and adds what it hands
// on: the dialog opens on the General category's folder, for an address
// that Add URL recognised as a gallery or for the "gallery" show word's
// sample; its download becomes one gallery row for gallery-dl, selected,
// started at once or filed for later.

#include <cstdint>
#include <string>

#include "app/media/gallery/gallery_state.h"
#include "ipc/request.h"

namespace harvel::app {
class App;
}

namespace harvel::app::media {

// A public gallery gallery-dl reads: the "gallery" show word opens it.
inline constexpr std::string_view sample_gallery_address = "https://www.flickr.com/photos/britishlibrary/albums";

// Replaces a gallery dialog already open.
void open_gallery_dialog(App& app, std::string address);
void close_gallery_dialog(App& app);

// The row added ("from a gallery (gallery-dl)"); the dialog closes.
std::uint64_t add_gallery_download(App& app, GalleryDownload download, ipc::IpcRequest request = {});

}  // namespace harvel::app::media
