#include "ui/text/layout_cache.h"

#include <iterator>

namespace harvel::ui::text {

const std::string& LayoutCache::key_of(std::string_view family, float size, std::string_view text,
                                       bool rtl) {
    key_.assign(family);
    key_ += '\0';
    key_.append(reinterpret_cast<const char*>(&size), sizeof size);
    key_ += rtl ? 'r' : 'l';
    key_.append(text);
    return key_;
}

LayoutCache::Line LayoutCache::find(std::string_view family, float size, std::string_view text,
                                    bool rtl) {
    auto it = lines_.find(key_of(family, size, text, rtl));
    if (it == lines_.end()) return nullptr;
    it->second.used = frame_;
    return it->second.line;
}

void LayoutCache::put(std::string_view family, float size, std::string_view text, bool rtl,
                      Line line) {
    lines_[key_of(family, size, text, rtl)] = Entry{std::move(line), frame_};
}

void LayoutCache::next_frame() {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        it = frame_ - it->second.used > layout_keep_frames ? lines_.erase(it) : std::next(it);
    }
}

}  // namespace harvel::ui::text
