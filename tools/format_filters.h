#pragma once
// Of one group of a video's formats, those of the group's largest size:
// the HLS reader keeps them before it compares them. Any format record with
// an optional byte count `size` will do.

#include <cstdint>
#include <optional>
#include <vector>

namespace harvel::tools {

// `largest` is the greatest size over the whole group (an absent size read
// as 0), none only for an empty group. Ties all stay, in their order.
template <class Format>
std::vector<const Format*> keep_formats_of_size(std::vector<const Format*> formats,
                                                std::optional<std::uint64_t> largest) {
    if (!largest) {
        formats.clear();
        return formats;
    }
    std::erase_if(formats, [&](const Format* format) { return format->size.value_or(0) != *largest; });
    return formats;
}

}  // namespace harvel::tools
