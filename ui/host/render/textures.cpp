/*
 * Holds GL textures by key and takes changes to them from other threads. Queued pixels and
 * forgotten keys wait under the mutex until apply_queued swaps them out and does the GL work; the
 * map of GL names and the change count are used without the lock, so they belong to the window
 * thread. Just before drawing, resolve_texture_ids swaps the keyed ids in the draw data for GL
 * names.
 */
#include "ui/host/render/textures.h"

#include <cstdint>

#include "ui/host/render/gl.h"
#include "ui/host/render/premultiply.h"

namespace harvel::ui::host {
namespace {

// GL names are 32 bits: a keyed name carries this bit above them.
constexpr std::uintptr_t keyed_bit = std::uintptr_t{1} << (sizeof(std::uintptr_t) * 8 - 2);

// The filters and wrapping belong to the bound texture, so bind it first. The unpack settings
// belong to the context and may have been left otherwise: rows are read here as tightly packed,
// with no padding.
void set_sampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace

// Makes no GL call: the textures are freed by release, which needs a current context.
TextureStore::~TextureStore() = default;

void TextureStore::queue(TextureKey key, QueuedPixels pixels) {
    std::lock_guard lock(mutex_);
    queued_[key] = std::move(pixels);
}

void TextureStore::forget(TextureKey key) {
    std::lock_guard lock(mutex_);
    // Pixels still waiting are dropped too, or the next apply_queued would make a texture for a
    // key already let go.
    queued_.erase(key);
    forgotten_.push_back(key);
}

void TextureStore::apply_queued() {
    std::unordered_map<TextureKey, QueuedPixels> taken;
    std::vector<TextureKey> gone;
    {
        // Held just for the swaps, so other threads don't wait on GL calls.
        std::lock_guard lock(mutex_);
        taken.swap(queued_);
        gone.swap(forgotten_);
    }
    // Deletions come before uploads: a key forgotten and then queued again ends up with its new
    // pixels. In the other order the fresh texture would be deleted.
    for (const TextureKey key : gone) {
        if (auto found = textures_.find(key); found != textures_.end()) {
            glDeleteTextures(1, &found->second);
            textures_.erase(found);
            ++changes_;
        }
    }
    for (const auto& [key, pixels] : taken) upload(key, pixels);
}

void TextureStore::upload(TextureKey key, const QueuedPixels& pixels) {
    GLuint name = 0;
    // A known key keeps its GL name and gets new storage, so the size may change.
    if (auto found = textures_.find(key); found != textures_.end()) {
        name = found->second;
    } else {
        glGenTextures(1, &name);
        textures_[key] = name;
    }
    // Must live until glTexImage2D has read it; pixels that are premultiplied already are passed
    // without a copy.
    std::vector<std::uint8_t> made;
    if (!pixels.premultiplied) made = premultiplied(pixels.rgba);
    ++changes_;
    glBindTexture(GL_TEXTURE_2D, name);
    set_sampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.premultiplied ? pixels.rgba.data() : made.data());
}

void TextureStore::update(TextureKey key, const TexturePart& part) {
    const auto found = textures_.find(key);
    if (found == textures_.end() || part.width <= 0 || part.height <= 0) return;
    ++changes_;
    glBindTexture(GL_TEXTURE_2D, found->second);
    set_sampling();
    glTexSubImage2D(GL_TEXTURE_2D, 0, part.x, part.y, part.width, part.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    part.rgba);
}

std::optional<std::uint32_t> TextureStore::texture(TextureKey key) const {
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    return std::nullopt;
}

void TextureStore::release() {
    // Queued pixels are left alone and would be uploaded by a later apply_queued.
    for (const auto& [key, name] : textures_) glDeleteTextures(1, &name);
    textures_.clear();
    ++changes_;
}

ImTextureID keyed_texture_id(TextureKey key) {
    return reinterpret_cast<ImTextureID>(keyed_bit | static_cast<std::uintptr_t>(key));
}

TextureKey texture_key_of(ImTextureID keyed) {
    return static_cast<TextureKey>(reinterpret_cast<std::uintptr_t>(keyed) & ~keyed_bit);
}

void resolve_texture_ids(ImDrawData* data, const TextureStore& store) {
    if (!data) return;
    for (int list = 0; list < data->CmdListsCount; ++list) {
        for (ImDrawCmd& command : data->CmdLists[list]->CmdBuffer) {
            const auto id = reinterpret_cast<std::uintptr_t>(command.TextureId);
            // Without the bit the id is a plain GL name or null, and stays as it is.
            if ((id & keyed_bit) == 0) continue;
            const auto name = store.texture(texture_key_of(command.TextureId));
            if (name) {
                command.TextureId = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(*name));
            } else {
                // With no elements the command draws nothing, and its key is not taken for a GL
                // name.
                command.ElemCount = 0;
            }
        }
    }
}

}  // namespace harvel::ui::host
