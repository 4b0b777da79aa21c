/*
 * Gives the image store one hook that queues pixels under a fresh key and one that forgets the key
 * read back from a texture id.
 */
#include "ui/host/render/image_textures.h"

#include <cstdint>
#include <memory>

namespace harvel::ui::host {

widgets::TextureHooks image_texture_hooks(TextureStore& store) {
    // Shared, so copies of the hook go on counting together and don't repeat a key.
    auto next = std::make_shared<TextureKey>(image_keys);
    return {
        .upload = [&store, next](const widgets::DecodedImage& image) -> std::optional<ImTextureID> {
            if (image.width <= 0 || image.height <= 0) return std::nullopt;
            const TextureKey key = (*next)++;
            store.queue(key, {.width = image.width, .height = image.height, .rgba = image.rgba, .premultiplied = true});
            return keyed_texture_id(key);
        },
        .release = [&store](ImTextureID id) { store.forget(texture_key_of(id)); },
    };
}

}  // namespace harvel::ui::host
