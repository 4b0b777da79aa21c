/*
 * Builds the file names a release may use for an install kind and processor, and picks the first
 * one the release really offers. A table gives the parts of each name, update_asset_names joins
 * them in order of preference, and pick_update_asset compares them with the release's list. Kinds
 * or processors without a name give an empty list, and so no update.
 */
#include "app/update/update_assets.h"

#include <algorithm>
#include <array>

namespace harvel::app::update {
namespace {

// The parts of a name for one install kind; the bases are indexed by processor number.
struct KindNames {
    std::array<std::string_view, 3> bases;  // by processor 0, 1, 2; empty: none
    std::string_view suffix;
    bool processor_word = false;      // kind 0: "-arm64", "-x86" after the base
    bool experimental_on_x64 = false;  // a second name on processor 0 only
    bool experimental_always = false;
};

std::optional<KindNames> names_of(std::uint8_t kind) {
    switch (kind) {
        case 0: return KindNames{{"setup", "setup", "setup"}, ".exe", true, false, false};
        case 2: return KindNames{{"x64", "arm64", "x86"}, ".zip", false, false, false};
        case 3: return KindNames{{"macos-x86_64", "macos-arm64", ""}, ".dmg", false, false, true};
        case 4: return KindNames{{"linux-x86_64", "linux-arm64", ""}, ".AppImage", false, true, false};
        case 5: return KindNames{{"linux-x86_64", "linux-arm64", ""}, ".deb", false, true, false};
        case 6: return KindNames{{"linux-x86_64", "linux-arm64", ""}, ".rpm", false, true, false};
        // A portable copy on Linux is the release tarball unpacked by hand.
        case 1:
        case 7: return KindNames{{"linux-x86_64", "linux-arm64", ""}, ".tar.gz", false, true, false};
        default: return std::nullopt;
    }
}

// Entry 0 is a placeholder: the word is added only for processors 1 and 2.
constexpr std::array<std::string_view, 3> processor_words = {"", "arm64", "x86"};

bool offers(const std::vector<tools::Asset>& assets, std::string_view name) {
    return std::ranges::any_of(assets, [name](const tools::Asset& asset) { return asset.name == name; });
}

}  // namespace

// Kind 4 on processor 0 with version "1.2.0" gives "Harvel-1.2.0-linux-x86_64.AppImage", then
// "Harvel-1.2.0-linux-x86_64-experimental.AppImage". Kind 0 on processor 1 gives just
// "Harvel-1.2.0-setup-arm64.exe".
std::vector<std::string> update_asset_names(std::uint8_t kind, std::uint8_t processor, std::string_view version) {
    const auto names = names_of(kind);
    // The range test must come before the index: `build_processor` can be 255, and `bases` has
    // three entries.
    if (!names || processor > 2 || names->bases[processor].empty()) return {};
    std::string base(names->bases[processor]);
    if (names->processor_word && processor != 0) base += "-" + std::string(processor_words[processor]);
    const std::string stem = "Harvel-" + std::string(version) + "-" + base;
    std::vector<std::string> result{stem + std::string(names->suffix)};
    if (names->experimental_always || (names->experimental_on_x64 && processor == 0))
        result.push_back(stem + "-experimental" + std::string(names->suffix));
    return result;
}

std::optional<std::string> pick_update_asset(std::uint8_t kind, std::string_view version,
                                             const std::vector<tools::Asset>& assets) {
    if (!offers(assets, checksum_list_asset) || !offers(assets, signature_asset)) return std::nullopt;
    // Order decides, so the experimental file is taken only when the plain one isn't offered.
    for (std::string& name : update_asset_names(kind, build_processor, version))
        if (offers(assets, name) && is_plain_file_name(name)) return std::move(name);
    return std::nullopt;
}

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 4 is given because the set itself holds a NUL, where a plain C string would end.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace harvel::app::update
