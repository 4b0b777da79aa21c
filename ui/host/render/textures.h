#pragma once
// The pictures the windows paint, as GL textures shared by every window's
// context. Only the window thread touches GL: other threads queue straight
// RGBA pixels under a key, and the window thread uploads them, premultiplied,
// before it next draws. Pixels that come premultiplied already (glyph pages,
// decoded images) say so and go up as they are. Painters name a texture by
// its key (`keyed_texture_id`) even before it exists; the host turns those
// names into GL ones just before it draws (`resolve_texture_ids`).

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <imgui.h>

namespace harvel::ui::host {

using TextureKey = std::uint64_t;

struct QueuedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha unless `premultiplied`
    bool premultiplied = false;
};

// A part of a texture made earlier, premultiplied, rows top to bottom.
struct TexturePart {
    int x = 0, y = 0, width = 0, height = 0;
    const std::uint8_t* rgba = nullptr;
};

class TextureStore {
public:
    TextureStore() = default;
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;
    ~TextureStore();

    // Any thread; a later queue under the same key replaces an earlier one.
    void queue(TextureKey key, QueuedPixels pixels);
    // Window thread, with a GL context current.
    void apply_queued();
    void upload(TextureKey key, const QueuedPixels& pixels);
    // Window thread, with a context current; nothing without the texture.
    void update(TextureKey key, const TexturePart& part);
    // Any thread: the texture goes at the next apply_queued.
    void forget(TextureKey key);
    // The GL name of a key's texture, once uploaded.
    std::optional<std::uint32_t> texture(TextureKey key) const;
    // Window thread, with a context current: frees every texture.
    void release();
    // Window thread: grows with every texture made, changed or freed, so a
    // frame drawn earlier knows whether its textures still look the same.
    std::uint64_t changes() const { return changes_; }

private:
    std::uint64_t changes_ = 0;
    std::mutex mutex_;
    std::unordered_map<TextureKey, QueuedPixels> queued_;
    std::unordered_map<TextureKey, std::uint32_t> textures_;
    std::vector<TextureKey> forgotten_;
};

// The name a painter gives ImGui for the texture under `key`; it never
// equals a GL name.
ImTextureID keyed_texture_id(TextureKey key);
TextureKey texture_key_of(ImTextureID keyed);
// Every command of the draw data that names a keyed texture gets its GL
// name; one whose texture is not made (yet) draws nothing.
void resolve_texture_ids(ImDrawData* data, const TextureStore& store);

}  // namespace harvel::ui::host
