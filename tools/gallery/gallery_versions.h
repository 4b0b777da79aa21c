#pragma once
// gallery-dl's version texts and what a version allows: releases below the
// floor are passed over, and three options are used only from the release
// that brought them.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::tools {

struct GalleryVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    auto operator<=>(const GalleryVersion&) const = default;
};

inline constexpr std::string_view gallery_dl_floor = "1.20.0";

struct GalleryFeatures {
    bool no_input = false;           // "--no-input", from 1.27.1
    bool user_agent_option = false;  // "--user-agent", from 1.24.0
    bool listing = false;            // the file listing before the download, from 1.32.0
    bool operator==(const GalleryFeatures&) const = default;
};

// "v1.26.9", "1.26.9-dev" and "1.26" read; a lone number or a word do not.
std::optional<GalleryVersion> parse_gallery_dl_version(std::string_view text);

// False for a text that is not a version.
bool gallery_dl_below_floor(std::string_view version);

// Everything for a text that is not a version, nothing for a program found
// on the system's PATH ("system"), whose version is not known.
GalleryFeatures gallery_dl_features(std::string_view version);

}  // namespace harvel::tools
