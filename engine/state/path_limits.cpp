// UTF-16 units counted straight from the UTF-8 bytes, and the room a folder
// leaves for a name under both systems' limits at once.

#include "engine/state/path_limits.h"

#include <algorithm>
#include <atomic>

namespace harvel::engine {
namespace {

std::atomic<bool> long_paths{false};

// Windows allows 32767 characters behind its long-path switch; 32000 leaves
// room for the prefixes the system adds itself.
constexpr std::size_t long_max_path = 32000;

// The last component, ignoring trailing separators; "." and ".." name no
// file, so they count as none.
std::string_view last_component(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view last =
        slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last == "." || last == ".." ? std::string_view{} : last;
}

std::optional<std::size_t> room_in(std::size_t max_path, std::size_t max_component,
                                   std::size_t folder, std::size_t reserve) {
    const std::size_t used = folder + reserve + 1;  // the 1 is the separator
    if (max_path < used || max_component < reserve) return std::nullopt;
    return std::min(max_path - used, max_component - reserve);
}

}  // namespace

void set_long_paths(bool enabled) { long_paths.store(enabled, std::memory_order_relaxed); }

bool long_paths_enabled() { return long_paths.load(std::memory_order_relaxed); }

std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) units += 1;
        else if (byte < 0xC0) continue;  // continuation byte
        else if (byte < 0xF0) units += 1;
        else units += 2;
    }
    return units;
}

PathLimits PathLimits::current() {
    PathLimits limits;
    if (long_paths_enabled()) limits.max_path = long_max_path;
    return limits;
}

std::size_t PathLimits::length(const std::filesystem::path& path) const {
    return utf16_length(path.native());
}

std::size_t PathLimits::measure(std::string_view text) {
    return std::max(utf16_length(text), text.size());
}

bool PathLimits::fits(const std::filesystem::path& path, std::size_t extra) const {
    const std::string_view whole = path.native();
    const std::string_view last = last_component(whole);
    return utf16_length(whole) + extra <= max_path &&
           utf16_length(last) + extra <= max_component &&
           whole.size() + extra <= max_path_bytes &&
           last.size() + extra <= max_component_bytes;
}

std::optional<std::size_t> PathLimits::room(const std::filesystem::path& folder,
                                            std::size_t reserve) const {
    const std::string_view text = folder.native();
    const auto units = room_in(max_path, max_component, utf16_length(text), reserve);
    const auto bytes = room_in(max_path_bytes, max_component_bytes, text.size(), reserve);
    if (!units || !bytes) return std::nullopt;
    return std::min(*units, *bytes);
}

}  // namespace harvel::engine
