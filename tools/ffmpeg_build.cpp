/*
 * Recognises ffmpeg build file names and picks the build with the highest branch version from a
 * release. A name is cut into its release, tail, processor and branch parts, and each part is
 * checked before the name counts as a build. The picker runs that parser over the release's assets
 * and compares the branches as lists of numbers.
 */
#include "tools/ffmpeg_build.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/versions.h"

namespace harvel::tools {
namespace {

// A version part within 32 bits.
std::optional<std::uint32_t> version_number(std::string_view text) {
    const auto value = version_number_part(text);
    if (!value || *value > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

// Splits at each dot and keeps an unreadable part as an empty optional, so is_version_text can
// refuse the whole text. "7.1" gives 7 and 1; a text without dots gives one part.
std::vector<std::optional<std::uint32_t>> version_parts(std::string_view text) {
    std::vector<std::optional<std::uint32_t>> parts;
    for (;;) {
        const std::size_t dot = text.find('.');
        parts.push_back(version_number(text.substr(0, dot)));
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

bool is_version_text(std::string_view text) {
    return std::ranges::all_of(version_parts(text), [](const auto& part) { return part.has_value(); });
}

bool is_hex(std::string_view text) {
    return std::ranges::all_of(
        text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}

// Accepts "latest", or a tail such as "12-gabc123": 12 is the counter before the first "-g", and
// abc123 the hash after it.
bool is_build_tail(std::string_view tail) {
    if (tail == "latest") return true;
    const std::size_t g = tail.find("-g");
    return g != std::string_view::npos && version_number(tail.substr(0, g)) && is_hex(tail.substr(g + 2));
}

// Numbers are compared rather than text, so that 7.10 (7, 10) ranks above 7.9 (7, 9). Unreadable
// parts are dropped, but the branches passed in have already gone through is_version_text.
std::vector<std::uint32_t> branch_key(std::string_view version) {
    std::vector<std::uint32_t> key;
    for (const auto& part : version_parts(version)) {
        if (part) key.push_back(*part);
    }
    return key;
}

}  // namespace

std::optional<std::string_view> ffmpeg_build_arch() { return std::nullopt; }

// With arch "win64", "ffmpeg-n7.1.1-12-gabc123-win64-lgpl-shared-7.1.zip" splits at the marker
// into build "7.1.1-12-gabc123" and branch "7.1". The build's first dash then separates release
// "7.1.1" from its tail. The result points into `name`, so the name's storage must outlive it.
std::optional<std::string_view> ffmpeg_build_version(std::string_view name, std::string_view arch) {
    constexpr std::string_view head = "ffmpeg-n";
    constexpr std::string_view zip = ".zip";
    if (!name.starts_with(head) || !name.ends_with(zip) || name.size() < head.size() + zip.size()) return std::nullopt;
    const std::string_view middle = name.substr(head.size(), name.size() - head.size() - zip.size());
    const std::string marker = "-" + std::string(arch) + "-lgpl-shared-";
    const std::size_t at = middle.rfind(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view build = middle.substr(0, at);
    const std::string_view branch = middle.substr(at + marker.size());
    const std::size_t dash = build.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view release = build.substr(0, dash);
    // The character after the shared prefix must be a dot: branch "7.1" fits release "7.1.1" but
    // not "7.10".
    const bool matches = release == branch || (release.starts_with(branch) && release.size() > branch.size() &&
                                                release[branch.size()] == '.');
    if (!matches || !is_build_tail(build.substr(dash + 1)) || !is_version_text(branch) || !is_version_text(release))
        return std::nullopt;
    return branch;
}

// Returns null when no asset is a build for `arch`. The pointer refers into `release.assets` and
// is valid only while that list is alive and unchanged.
const ffmpeg::Asset* pick_ffmpeg_asset(const ffmpeg::Release& release, std::string_view arch) {
    const ffmpeg::Asset* best = nullptr;
    std::vector<std::uint32_t> best_key;
    for (const auto& asset : release.assets) {
        const auto version = ffmpeg_build_version(asset.name, arch);
        if (!version) continue;
        auto key = branch_key(*version);
        // Lexicographic order: a key that is a prefix of another is smaller.
        if (!best || key >= best_key) {
            best = &asset;
            best_key = std::move(key);
        }
    }
    return best;
}

}  // namespace harvel::tools
