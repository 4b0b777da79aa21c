/*
 * Keeps the desktop's icons per key and pixel size and moves them from a worker thread to textures
 * on the window thread. choose inserts a pending entry and sends one request for it; the worker
 * looks the icon up and calls deliver, which stores the pixels and queues the key. The next choose
 * uploads what is queued before it answers, since textures are made on the window thread only.
 * Both threads share the entries and the queue under one mutex, and entries stay at their address
 * for the life of the cache.
 */
#include "ui/fileicons/file_icon_cache.h"

#include <cstdlib>

#include "platform/desktop/system_file_icon.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::fileicons {

std::string texture_name(const platform::FileIconKey& key, std::uint32_t pixels) {
    return "file-icon-" + platform::key_text(key) + "-" + std::to_string(pixels);
}

FileIconCache::FileIconCache(StartWorker start) : start_(std::move(start)) {}

void FileIconCache::set_frame_requester(std::shared_ptr<app::FrameRequester> requester) {
    const std::lock_guard hold(lock_);
    requester_ = std::move(requester);
}

void FileIconCache::upload_arrived() {
    widgets::ImageStore& store = widgets::image_store();
    const bool renew = texture_generation_ != store.texture_generation();
    std::vector<Key> arrived;
    {
        const std::lock_guard hold(lock_);
        if (arrived_.empty() && !renew) return;
        arrived.swap(arrived_);
        // After the store has dropped its textures, the finished entries are queued again and
        // uploaded from their kept pixels, without asking the worker. Pending entries are not
        // added, as deliver queues those itself.
        if (renew)
            for (const auto& [key, entry] : entries_)
                if (entry.state == IconState::texture) arrived.push_back(key);
    }
    texture_generation_ = store.texture_generation();
    for (const Key& key : arrived) {
        // Entries are never removed and only this thread changes a texture
        // entry's pixels once they arrived: the pixels are read unlocked.
        Entry* entry = nullptr;
        {
            const std::lock_guard hold(lock_);
            entry = &entries_[key];
        }
        // The pixels have to be in the store under this name before a texture of that name can be
        // asked for.
        store.put(entry->image, static_cast<int>(key.second), entry->pixels);
        const auto made = store.texture(entry->image, static_cast<int>(key.second));
        const std::lock_guard hold(lock_);
        // No renderer, or the upload failed: the built-in icon stands.
        entry->state = made ? IconState::texture : IconState::no_icon;
        if (made) entry->texture = *made;
    }
}

// The caller holds lock_; the mutex is not recursive, so locking it here again would deadlock.
IconChoice FileIconCache::nearest_made(const platform::FileIconKey& key, std::uint32_t pixels) const {
    IconChoice best;
    std::uint32_t best_distance = UINT32_MAX;
    // Entries are ordered by key and then by size, so size 0 finds the first entry of this key and
    // the loop ends at the next key.
    for (auto it = entries_.lower_bound({key, 0}); it != entries_.end() && it->first.first == key; ++it) {
        const Entry& entry = it->second;
        if (entry.state != IconState::texture && entry.state != IconState::source) continue;
        const std::uint32_t size = it->first.second;
        const std::uint32_t distance = size > pixels ? size - pixels : pixels - size;
        // On a tie the smaller size stays, as it comes first: with 16 and 24 made, a request for
        // 20 is 4 away from both and gets 16.
        if (distance >= best_distance) continue;
        best_distance = distance;
        best = {entry.state == IconState::texture ? IconChoice::Kind::texture : IconChoice::Kind::source, &entry.image,
                entry.texture};
    }
    return best;
}

IconChoice FileIconCache::choose(const platform::FileIconKey& key, std::uint32_t pixels) {
    upload_arrived();
    std::optional<app::launch::FileIconRequest> request;
    IconChoice choice;
    {
        const std::lock_guard hold(lock_);
        auto at = entries_.find(Key{key, pixels});
        const bool inserted = at == entries_.end();
        // The new entry is pending at once, so later frames find it and do not send the same
        // request again.
        if (inserted) at = entries_.try_emplace(Key{key, pixels}).first;
        switch (at->second.state) {
            case IconState::texture: return {IconChoice::Kind::texture, &at->second.image, at->second.texture};
            case IconState::source: return {IconChoice::Kind::source, &at->second.image, {}};
            case IconState::no_icon: return {};
            case IconState::pending: break;
        }
        if (inserted) {
            // One attempt is made for the first icon, so a system that cannot start threads is not
            // asked again for each new type. start_ runs with lock_ held here and must not call
            // back into the cache on this thread.
            if (!worker_tried_) {
                worker_tried_ = true;
                if (auto line = start_(*this)) worker_.emplace(*line);
            }
            if (worker_) request = app::launch::FileIconRequest{key, pixels, requester_};
        }
        choice = nearest_made(key, pixels);
    }
    // Sent after lock_ is released. A failed send means that the worker has gone.
    if (request && !worker_->send(*request)) {
        // The worker ended when idle: a new one takes the request. When none
        // starts, the entry stays pending.
        auto fresh = start_(*this);
        worker_.reset();
        if (fresh) worker_.emplace(*fresh);
        if (worker_) (void)worker_->send(std::move(*request));
    }
    return choice;
}

void FileIconCache::deliver(const platform::FileIconKey& key, std::uint32_t pixels,
                            std::optional<widgets::DecodedImage> image) {
    const std::lock_guard hold(lock_);
    Entry& entry = entries_[{key, pixels}];
    if (!image || image->width <= 0 || image->height <= 0) {
        entry.state = IconState::no_icon;
        return;
    }
    // The state stays pending: the entry counts as a texture only after upload_arrived has made
    // one on the window thread.
    entry.image = texture_name(key, pixels);
    entry.pixels = std::move(*image);
    arrived_.push_back({key, pixels});
}

std::optional<IconState> FileIconCache::state(const platform::FileIconKey& key, std::uint32_t pixels) const {
    const std::lock_guard hold(lock_);
    const auto at = entries_.find({key, pixels});
    if (at == entries_.end()) return std::nullopt;
    return at->second.state;
}

void look_up_desktop_icon(FileIconCache& cache, const app::launch::FileIconRequest& request) {
    // The desktop's theme is asked once, on this thread: the portal answers
    // over the session bus. Never destroyed: the worker is detached and may
    // still run while the process ends.
    static const std::string& theme = *new std::string(platform::desktop_icon_theme());
    std::optional<widgets::DecodedImage> pixels;
    if (auto file = platform::system_icon_file(request.key, static_cast<int>(request.size), theme))
        if (auto decoded = widgets::decode_image(file->bytes, static_cast<int>(request.size)))
            pixels = std::move(*decoded);
    // Delivered even when no file was found or decoding failed; the empty result turns the entry
    // into no_icon, which would otherwise stay pending.
    cache.deliver(request.key, request.size, std::move(pixels));
}

FileIconCache& file_icon_cache() {
    // Never destroyed, because the worker holds a reference to the cache and may still deliver
    // while the process ends.
    static FileIconCache* cache = new FileIconCache([](FileIconCache& self) {
        return app::launch::start_file_icon_worker(
            [&self](const app::launch::FileIconRequest& request) { look_up_desktop_icon(self, request); });
    });
    return *cache;
}

}  // namespace harvel::ui::fileicons
