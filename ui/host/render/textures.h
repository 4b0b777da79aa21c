#pragma once
// The pictures the windows paint, as GL textures shared by every window's
// context. Only the window thread touches GL: other threads queue straight
// RGBA pixels under a key, and the window thread uploads them, premultiplied,
// before it next draws.

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace harvel::ui::host {

using TextureKey = std::uint64_t;

struct QueuedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha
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
    // The GL name of a key's texture, once uploaded.
    std::optional<std::uint32_t> texture(TextureKey key) const;
    // Window thread, with a context current: frees every texture.
    void release();

private:
    std::mutex mutex_;
    std::unordered_map<TextureKey, QueuedPixels> queued_;
    std::unordered_map<TextureKey, std::uint32_t> textures_;
};

}  // namespace harvel::ui::host
