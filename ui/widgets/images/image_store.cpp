/*
 * Keeps encoded images by name and turns them into textures when they are first painted. `paint`
 * works out a pixel size and asks `texture`, which answers from the cache or decodes the stored
 * bytes and uploads them. The cache also holds empty entries for failures, so they are not retried
 * on every frame. The hooks own the real textures, so an entry is released through them before it
 * is dropped or replaced.
 */
#include "ui/widgets/images/image_store.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "logging/logger.h"

namespace harvel::ui::widgets {
namespace {

constexpr std::string_view log_target = "harvel::ui::widgets";

}  // namespace

ImageStore::~ImageStore() { drop_textures(); }

void ImageStore::set_texture_hooks(TextureHooks hooks) {
    // Old textures must go back through the release hook they were made with, so this comes before
    // the new hooks are stored.
    drop_textures();
    hooks_ = std::move(hooks);
}

void ImageStore::add(const std::string& name, std::vector<std::uint8_t> bytes) {
    // This also forgets remembered failures, so the new bytes get a fresh try at every size.
    drop_textures_of(name);
    bytes_[name] = std::move(bytes);
}

// Needs no bytes under the name, because `texture` looks in the cache first. An image that came
// only this way must be put again after `drop_textures`.
void ImageStore::put(const std::string& name, int pixel_size, const DecodedImage& image) {
    auto& slot = textures_[{name, pixel_size}];
    if (slot && hooks_.release) hooks_.release(slot->id);
    slot = upload(image);
}

std::optional<ImageTexture> ImageStore::texture(const std::string& name, int pixel_size) {
    const Key key{name, pixel_size};
    if (const auto found = textures_.find(key); found != textures_.end()) return found->second;
    const auto bytes = bytes_.find(name);
    // Not remembered as a failure: bytes or hooks that arrive later still get their first try.
    if (bytes == bytes_.end() || !hooks_.upload) return std::nullopt;
    std::optional<ImageTexture> made;
    if (auto image = decode_image(bytes->second, pixel_size))
        made = upload(*image);
    else
        logging::logger(log_target)->warn("image {} at {} px: {}", name, pixel_size, user_text(image.error()));
    textures_.emplace(key, made);
    return made;
}

bool ImageStore::paint(const Painter& painter, const std::string& name, const Rect& rect, Colour tint) {
    const float side = std::max(rect.width(), rect.height()) * painter.pixels_per_point;
    // Written as a negation so that a not-a-number side is refused as well.
    if (!(side >= 1)) return false;
    const int pixel_size = static_cast<int>(std::lround(side));
    painter.note("image", rect, tint, name);
    const auto made = texture(name, pixel_size);
    if (!made) return false;
    painter.list->AddImage(made->id, ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), ImVec2(0, 0),
                           ImVec2(1, 1), tint);
    return true;
}

void ImageStore::drop_textures() {
    ++generation_;
    for (auto& [key, made] : textures_)
        if (made && hooks_.release) hooks_.release(made->id);
    textures_.clear();
}

std::optional<ImageTexture> ImageStore::upload(const DecodedImage& image) {
    if (!hooks_.upload) return std::nullopt;
    const auto id = hooks_.upload(image);
    if (!id) return std::nullopt;
    return ImageTexture{*id, image.width, image.height};
}

void ImageStore::drop_textures_of(const std::string& name) {
    // Keys sort by name, then size, so `INT_MIN` finds the name's first entry and the loop ends at
    // the next name.
    for (auto it = textures_.lower_bound({name, INT_MIN}); it != textures_.end() && it->first.first == name;) {
        if (it->second && hooks_.release) hooks_.release(it->second->id);
        it = textures_.erase(it);
    }
}

ImageStore& image_store() {
    static ImageStore* store = new ImageStore();  // lives as long as the process: textures outlive no renderer
    return *store;
}

}  // namespace harvel::ui::widgets
