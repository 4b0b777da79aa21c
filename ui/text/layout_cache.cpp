/*
 * Pairs a hash map of lines with a list of its keys in order of use: find() and put() move a line
 * to the list's back with the current frame number, so next_frame() can stop at the first line
 * fresh enough to keep.
 */
#include "ui/text/layout_cache.h"


namespace harvel::ui::text {

// The zero byte ends the family, and size and direction have a fixed length, so the text can come
// last unmarked. The next call overwrites the result.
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
    touch(it->second);
    return it->second.line;
}

void LayoutCache::touch(Entry& entry) {
    entry.used = frame_;
    order_.splice(order_.end(), order_, entry.place);
}

void LayoutCache::put(std::string_view family, float size, std::string_view text, bool rtl,
                      Line line) {
    const auto [it, inserted] = lines_.try_emplace(key_of(family, size, text, rtl));
    it->second.line = std::move(line);
    if (inserted) {
        it->second.used = frame_;
        it->second.place = order_.insert(order_.end(), &it->first);
        return;
    }
    touch(it->second);
}

void LayoutCache::next_frame() {
    ++frame_;
    while (!order_.empty()) {
        const auto it = lines_.find(*order_.front());
        // A line last used in frame 5 stays through frame 65 and goes at 66.
        if (frame_ - it->second.used <= layout_keep_frames) break;
        order_.pop_front();
        lines_.erase(it);
    }
}

}  // namespace harvel::ui::text
