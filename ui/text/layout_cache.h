#pragma once
// Laid-out lines kept between frames, keyed by font, text and direction:
// widgets measure and paint their captions every frame, and shaping each
// time would cost more than the drawing. A line unused for 60 frames goes.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/text/line_layout.h"

namespace harvel::ui::text {

inline constexpr std::uint64_t layout_keep_frames = 60;

class LayoutCache {
public:
    using Line = std::shared_ptr<const LaidOutLine>;

    Line find(std::string_view family, float size, std::string_view text, bool rtl);
    void put(std::string_view family, float size, std::string_view text, bool rtl, Line line);
    // Starts a frame and drops the lines the last 60 frames did not use.
    void next_frame();
    void clear() {
        lines_.clear();
        order_.clear();
    }
    std::size_t size() const { return lines_.size(); }

private:
    // The keys from the least recently used: a frame drops stale lines
    // from the front without walking the rest. The map's nodes never move,
    // so the keys' addresses hold.
    using UseOrder = std::list<const std::string*>;
    struct Entry {
        Line line;
        std::uint64_t used = 0;
        UseOrder::iterator place;
    };
    void touch(Entry& entry);
    // The key is family, size, direction and text in one string, built in a
    // buffer kept between calls: a warm frame then allocates nothing.
    const std::string& key_of(std::string_view family, float size, std::string_view text, bool rtl);

    std::unordered_map<std::string, Entry> lines_;
    UseOrder order_;
    std::string key_;
    std::uint64_t frame_ = 0;
};

}  // namespace harvel::ui::text
