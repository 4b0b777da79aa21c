#include "ui/host/render/textures.h"

#include "ui/host/render/gl.h"
#include "ui/host/render/premultiply.h"

namespace harvel::ui::host {

TextureStore::~TextureStore() = default;

void TextureStore::queue(TextureKey key, QueuedPixels pixels) {
    std::lock_guard lock(mutex_);
    queued_[key] = std::move(pixels);
}

void TextureStore::apply_queued() {
    std::unordered_map<TextureKey, QueuedPixels> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(queued_);
    }
    for (const auto& [key, pixels] : taken) upload(key, pixels);
}

void TextureStore::upload(TextureKey key, const QueuedPixels& pixels) {
    GLuint name = 0;
    if (auto found = textures_.find(key); found != textures_.end()) {
        name = found->second;
    } else {
        glGenTextures(1, &name);
        textures_[key] = name;
    }
    const std::vector<std::uint8_t> ready = premultiplied(pixels.rgba);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 ready.data());
}

std::optional<std::uint32_t> TextureStore::texture(TextureKey key) const {
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    return std::nullopt;
}

void TextureStore::release() {
    for (const auto& [key, name] : textures_) glDeleteTextures(1, &name);
    textures_.clear();
}

}  // namespace harvel::ui::host
