#include "ui/iconset/icon_set.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <system_error>

#include "ui/iconset/builtin/builtin_art.h"
#include "ui/iconset/icon_names.h"
#include "ui/widgets/images/decode_image.h"

namespace harvel::ui::themeicons {
namespace {

constexpr std::string_view symbolic_suffix = "-symbolic";
constexpr std::string_view file_endings[] = {"-symbolic.svg", "-symbolic.png", ".svg", ".png"};

// Made on first access with the built-in sets; a thread that comes while
// another builds them waits. Marked broken when a lookup or an insertion
// throws under the lock: from then on no set is found and every themed
// icon takes its caller's fallback.
struct Registry {
    std::mutex lock;
    icons::SetTable sets = icons::table();
    bool broken = false;
};
Registry& registry() {
    static Registry instance;
    return instance;
}

// The whole file, or none when its size can't be read, is over the limit
// or the read falls short.
std::optional<std::vector<std::uint8_t>> read_icon_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length > largest_icon_file) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> content(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(length))) return std::nullopt;
    return content;
}

// A PNG may declare a huge image in a few hundred bytes: its header is
// read before it goes anywhere. A header that does not read is left to
// the decoder, which refuses it when the icon is drawn.
bool png_side_allowed(const std::vector<std::uint8_t>& content) {
    return widgets::png_header_check(content) != widgets::PngHeader::too_large;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

bool is_icon_name(std::string_view name) {
    return std::find(icon_names.begin(), icon_names.end(), name) != icon_names.end();
}

IconSet build_icon_set(std::vector<FoundFile> found, bool mono) {
    IconSet set;
    for (FoundFile& file : found) {
        const std::size_t dot = file.file_name.rfind('.');
        if (dot == std::string::npos) continue;
        const std::string ending = ascii_lower(std::string_view(file.file_name).substr(dot + 1));
        const bool raster = ending == "png";
        if (!raster && ending != "svg") continue;
        std::string_view stem = std::string_view(file.file_name).substr(0, dot);
        const bool symbolic = stem.ends_with(symbolic_suffix);
        if (symbolic) stem.remove_suffix(symbolic_suffix.size());
        if (!is_icon_name(stem)) continue;
        if (raster && !png_side_allowed(file.content)) continue;
        // A symbolic PNG is drawn in the theme's one colour; the set's own
        // mono flag speaks only for its SVG files. Its grey pixels are not
        // whitened here: that is the theme icon loader's whitening step.
        IconImage image{std::make_shared<const std::vector<std::uint8_t>>(std::move(file.content)), raster,
                        symbolic || (!raster && mono)};
        auto [at, inserted] = set.images.try_emplace({std::string(stem), file.size}, image);
        if (!inserted && !(at->second.mono && !image.mono)) at->second = std::move(image);
    }
    return set;
}

bool load_folder_set(std::string_view set_name, const std::filesystem::path& folder, bool mono) {
    std::vector<FoundFile> found;
    for (int size : icon_sizes) {
        const std::filesystem::path subfolder = folder / std::to_string(size);
        for (std::string_view name : icon_names) {
            for (std::string_view ending : file_endings) {
                std::string file_name = std::string(name) + std::string(ending);
                if (auto content = read_icon_file(subfolder / file_name))
                    found.push_back({std::move(file_name), size, std::move(*content)});
            }
        }
    }
    if (found.empty()) return false;
    auto set = std::make_shared<const IconSet>(build_icon_set(std::move(found), mono));
    register_set(std::string(set_name), std::move(set));
    return true;
}

void register_set(std::string set_name, std::shared_ptr<const IconSet> set) {
    Registry& r = registry();
    std::shared_ptr<const IconSet> replaced;  // freed outside the lock
    {
        const std::lock_guard hold(r.lock);
        if (r.broken) return;
        try {
            auto& slot = r.sets[std::move(set_name)];
            replaced = std::exchange(slot, std::move(set));
        } catch (...) {
            r.broken = true;
        }
    }
}

std::shared_ptr<const IconSet> set_by_name(std::string_view set_name) {
    Registry& r = registry();
    const std::lock_guard hold(r.lock);
    if (r.broken) return nullptr;
    try {
        const auto at = r.sets.find(set_name);
        return at == r.sets.end() ? nullptr : at->second;
    } catch (...) {
        r.broken = true;
        return nullptr;
    }
}

std::optional<PickedIcon> pick_size(const IconSet& set, std::string_view name, double wanted) {
    std::optional<PickedIcon> best;
    for (int size : icon_sizes) {
        const auto at = set.images.find(std::pair{std::string(name), size});
        if (at == set.images.end()) continue;
        const IconImage& image = at->second;
        best = PickedIcon{size, image.bytes, image.raster, image.mono};
        const double reach = image.raster ? 1.0625 : 1.25;
        if (wanted <= size * reach) return best;
    }
    return best;
}

}  // namespace harvel::ui::themeicons
