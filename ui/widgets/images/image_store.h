#pragma once
// Images under a name, painted into a rectangle. The bytes are kept by
// name; textures are made on first use per (name, pixel size) through the
// renderer's upload hook and kept until the name's bytes change. A decode
// that failed is remembered as such, so a broken file is tried once.
// Window thread only; decoding itself (decode_image) may run anywhere,
// and a worker's result comes in through `put`.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/widgets/images/decode_image.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

struct ImageTexture {
    ImTextureID id = nullptr;
    int width = 0;  // pixels
    int height = 0;
};

// The renderer's side: make a texture of premultiplied pixels (none when
// it can't), and free one.
struct TextureHooks {
    std::function<std::optional<ImTextureID>(const DecodedImage&)> upload;
    std::function<void(ImTextureID)> release;
};

class ImageStore {
public:
    ImageStore() = default;
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;
    ~ImageStore();

    // Without hooks (headless) no texture is made and nothing is drawn.
    void set_texture_hooks(TextureHooks hooks);

    // Bytes under a name; new bytes drop the name's textures.
    void add(const std::string& name, std::vector<std::uint8_t> bytes);
    bool contains(const std::string& name) const { return bytes_.contains(name); }
    // An image a worker decoded at `pixel_size`, ready for its texture.
    void put(const std::string& name, int pixel_size, const DecodedImage& image);

    // The texture of the name at a pixel size, made now when needed.
    std::optional<ImageTexture> texture(const std::string& name, int pixel_size);

    // Painted into the rectangle at its size in physical pixels (its
    // longer side); the colour tints it (white: as it is). False when there
    // is no such image or no texture for it.
    bool paint(const Painter& painter, const std::string& name, const Rect& rect, Colour tint = theme::white);

    // Frees every texture; the bytes stay.
    void drop_textures();
    // Changes whenever textures were freed wholesale (new hooks, a lost
    // renderer): a holder of texture handles makes them again.
    std::uint64_t texture_generation() const { return generation_; }

private:
    using Key = std::pair<std::string, int>;
    std::optional<ImageTexture> upload(const DecodedImage& image);
    void drop_textures_of(const std::string& name);

    TextureHooks hooks_;
    std::uint64_t generation_ = 0;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> bytes_;
    std::map<Key, std::optional<ImageTexture>> textures_;  // none: decoding or upload failed
};

// The window thread's store, shared by every window (textures are shared
// between the windows' contexts).
ImageStore& image_store();

}  // namespace harvel::ui::widgets
