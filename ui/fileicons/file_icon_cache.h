#pragma once
// The file-icon cache: per (key, pixel size) the state of the desktop's
// icon for it (pending, a texture, another image source, or no icon), the
// worker "file icons" that fills it, and the pixels the worker made,
// waiting for the window thread to make their textures. Entries are never
// removed. The lock is held for look-ups only, never while painting,
// decoding or uploading.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/launch/file_icon_worker.h"
#include "platform/desktop/file_icon_key.h"
#include "ui/widgets/images/decode_image.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::fileicons {

enum class IconState : std::uint8_t { pending, texture, source, no_icon };

// What a list paints for an icon this frame. The name points into the
// cache, whose entries are never removed: answering allocates nothing.
struct IconChoice {
    enum class Kind : std::uint8_t { texture, source, builtin };
    Kind kind = Kind::builtin;
    const std::string* image = nullptr;  // the texture's name, or an image source
    widgets::ImageTexture texture;       // for a texture
};

// The texture name of a key at a size: "file-icon-" + key + "-" + size.
std::string texture_name(const platform::FileIconKey& key, std::uint32_t pixels);

using WorkerLine = app::launch::Channel<app::launch::FileIconRequest>::Sender;

class FileIconCache {
public:
    // Starts the worker on the first request; none: requests go nowhere
    // and their entries stay pending.
    using StartWorker = std::function<std::optional<WorkerLine>(FileIconCache&)>;
    explicit FileIconCache(StartWorker start);
    FileIconCache(const FileIconCache&) = delete;
    FileIconCache& operator=(const FileIconCache&) = delete;

    // Who the worker wakes when an icon arrived (the window's repaint).
    void set_frame_requester(std::shared_ptr<app::FrameRequester> requester);

    // Window thread: the textures of what arrived, then the choice for the
    // key at the size, asking the worker when the pair is new.
    IconChoice choose(const platform::FileIconKey& key, std::uint32_t pixels);

    // Worker: the pixels found for a request (at its size), or none. The
    // entry becomes a texture when the window thread has made it.
    void deliver(const platform::FileIconKey& key, std::uint32_t pixels, std::optional<widgets::DecodedImage> image);

    std::optional<IconState> state(const platform::FileIconKey& key, std::uint32_t pixels) const;

private:
    struct Entry {
        IconState state = IconState::pending;
        std::string image;
        widgets::ImageTexture texture;
        widgets::DecodedImage pixels;  // kept to make the texture again
    };
    using Key = std::pair<platform::FileIconKey, std::uint32_t>;

    void upload_arrived();
    IconChoice nearest_made(const platform::FileIconKey& key, std::uint32_t pixels) const;

    StartWorker start_;
    mutable std::mutex lock_;
    std::map<Key, Entry> entries_;
    std::vector<Key> arrived_;  // pixels waiting for their textures
    std::uint64_t texture_generation_ = 0;  // the window thread's
    std::optional<WorkerLine> worker_;
    bool worker_tried_ = false;
    std::shared_ptr<app::FrameRequester> requester_;
};

// The process's cache, its worker looking icons up in the desktop's theme.
FileIconCache& file_icon_cache();

// The worker's job: the desktop's icon file for the request, decoded at
// its size by the image loader's decoder, delivered to `cache`.
void look_up_desktop_icon(FileIconCache& cache, const app::launch::FileIconRequest& request);

}  // namespace harvel::ui::fileicons
