/*
 * Answers a request for a set's icon with an image ready for the image store, working through two
 * caches that belong to the calling thread. The outer one is keyed by the request and holds the
 * finished image or the fact that there is none. On a miss there, the set is looked up, a slot is
 * picked, and the slot's kind decides the variant, the tinting and the URI. The inner cache is
 * keyed by the stored picture and the variant, so requests that differ in wanted size but land on
 * the same slot share one recoloured or whitened copy.
 */
#include "ui/iconset/set_image.h"

#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "ui/iconset/recolor.h"

namespace harvel::ui::themeicons {
namespace {

// The borrowed form of the key, with which a lookup that hits copies no strings. Its views must
// not outlive the texts they were made from.
struct KeyView {
    std::string_view name;
    std::string_view set;
    std::uint32_t size = 0;
    Rgb colour;
};

struct Key {
    std::string name;
    std::string set;
    std::uint32_t size = 0;
    Rgb colour;
    operator KeyView() const { return {name, set, size, colour}; }
};

// Both forms hash through the view, because a lookup by view finds a stored key only when equal
// keys of either form hash alike.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& key) const {
        std::size_t h = std::hash<std::string_view>{}(key.name);
        h = h * 31 + std::hash<std::string_view>{}(key.set);
        h = h * 31 + key.size;
        // The colour is packed into one number, red highest: red 1, green 2, blue 3 gives
        // 0x010203.
        return h * 31 + (std::size_t{key.colour.red} << 16 | std::size_t{key.colour.green} << 8 | key.colour.blue);
    }
    std::size_t operator()(const Key& key) const { return (*this)(KeyView(key)); }
};

struct KeyEqual {
    using is_transparent = void;
    static bool same(const KeyView& a, const KeyView& b) {
        return a.name == b.name && a.set == b.set && a.size == b.size && a.colour == b.colour;
    }
    bool operator()(const KeyView& a, const KeyView& b) const { return same(a, b); }
    bool operator()(const Key& a, const KeyView& b) const { return same(a, b); }
    bool operator()(const KeyView& a, const Key& b) const { return same(a, b); }
    bool operator()(const Key& a, const Key& b) const { return same(a, b); }
};

// The bytes made of one stored picture, per variant: every key that comes
// to the same image shares them.
IconBytes made_bytes(const PickedIcon& picked, const std::string& variant, std::string_view colour) {
    thread_local std::map<std::pair<const void*, std::string>, IconBytes> made;
    auto& slot = made[{picked.bytes.get(), variant}];
    // An empty pointer marks a slot the map has just created, so the work below runs once for each
    // picture and variant on a thread.
    if (!slot) {
        if (!picked.mono)
            slot = picked.bytes;
        else if (picked.raster)
            slot = std::make_shared<const std::vector<std::uint8_t>>(whiten_png(*picked.bytes));
        else
            slot = std::make_shared<const std::vector<std::uint8_t>>(recolor(*picked.bytes, colour));
    }
    return slot;
}

std::optional<SetImage> make(std::string_view set_name, std::string_view name, float wanted, Rgb colour) {
    const auto set = set_by_name(set_name);
    if (!set) return std::nullopt;
    const auto picked = pick_size(*set, name, wanted);
    if (!picked) return std::nullopt;
    SetImage image;
    image.source = picked->bytes.get();
    const std::string text = colour_text(colour);
    std::string variant;
    if (!picked->mono) {
        variant = "color";
        image.kind = IconKind::picture;
    } else if (picked->raster) {
        variant = "white";
        image.kind = IconKind::mask;
    } else {
        // The text without its leading #, so #1a2b3c gives the variant 1a2b3c. The colour has to
        // be part of the variant here because it is written into the bytes; a white mask serves
        // every colour.
        variant = text.substr(1);
        image.kind = IconKind::recoloured;
    }
    image.bytes = made_bytes(*picked, variant, text);
    image.uri = "bytes://qrv/icon-set/";
    image.uri += set_name;
    image.uri += '/';
    // The slot picked, not the size wanted, so that different wanted sizes served by one slot get
    // the same URI.
    image.uri += std::to_string(picked->size);
    image.uri += '/';
    image.uri += variant;
    image.uri += '/';
    image.uri += name;
    image.uri += picked->raster ? ".png" : ".svg";
    return image;
}

}  // namespace

std::uint32_t size_key(float wanted) {
    if (!(wanted > 0)) return 0;  // below zero, and not a number
    const double rounded = std::round(static_cast<double>(wanted));
    // Compared as a double, which holds this limit exactly. Converting a larger value to 32 bits
    // would be undefined.
    if (rounded >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(rounded);
}

const std::optional<SetImage>& set_image(std::string_view set_name, std::string_view name, float wanted,
                                         Rgb colour) {
    // References to the elements of an unordered_map survive a rehash, and nothing here erases an
    // entry, so the returned reference stays good while the thread lives.
    thread_local std::unordered_map<Key, std::optional<SetImage>, KeyHash, KeyEqual> cache;
    const KeyView view{name, set_name, size_key(wanted), colour};
    if (const auto at = cache.find(view); at != cache.end()) return at->second;
    return cache
        .emplace(Key{std::string(name), std::string(set_name), view.size, colour}, make(set_name, name, wanted, colour))
        .first->second;
}

}  // namespace harvel::ui::themeicons
