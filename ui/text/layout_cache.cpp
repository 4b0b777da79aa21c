#include "ui/text/layout_cache.h"

#include <iterator>

namespace harvel::ui::text {

LayoutCache::Line LayoutCache::find(std::string_view family, float size, std::string_view text,
                                    bool rtl) {
    auto it = lines_.find(std::make_tuple(std::string(family), size, std::string(text), rtl));
    if (it == lines_.end()) return nullptr;
    it->second.used = frame_;
    return it->second.line;
}

void LayoutCache::put(std::string_view family, float size, std::string_view text, bool rtl,
                      Line line) {
    lines_[Key{std::string(family), size, std::string(text), rtl}] = Entry{std::move(line), frame_};
}

void LayoutCache::next_frame() {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        it = frame_ - it->second.used > layout_keep_frames ? lines_.erase(it) : std::next(it);
    }
}

}  // namespace harvel::ui::text
