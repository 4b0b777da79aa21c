#pragma once
// The image store's textures through the host's texture store: each
// decoded image (premultiplied already) is queued under a key of its own
// and named by that key, so the store may make one while a frame is being
// painted; it is made before the frame draws and freed when the image
// store lets it go.

#include "ui/host/render/textures.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::host {

// Keys of the store from here on are images, one per texture made.
inline constexpr TextureKey image_keys = TextureKey{1} << 41;

// The hooks refer to `store`, which must outlive them.
widgets::TextureHooks image_texture_hooks(TextureStore& store);

}  // namespace harvel::ui::host
