#pragma once
// The code hosts' release answers, read strictly into records: exact keys,
// other keys skipped whatever they hold, a key twice, a missing one, a
// wrong type or text after the value refused with the reader's message and
// its line and column. Files are found by exact name.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/record_sink.h"
#include "tools/install_error.h"

namespace harvel::tools {

struct Asset {
    std::string name;
    std::string browser_download_url;
    bool operator==(const Asset&) const = default;
};

// A tagged release (yt-dlp, gallery-dl): the latest release's answer.
struct Release {
    std::string tag_name;
    std::vector<Asset> assets;
};

namespace ffmpeg {

struct Asset {
    std::string name;
    std::string browser_download_url;
    std::optional<std::string> digest;  // "sha256:…" as given; null reads as none
};

// A dated release of the ffmpeg builds' release list.
struct Release {
    std::string published_at;  // never read as a time
    std::vector<Asset> assets;
};

}  // namespace ffmpeg

// The failure's text is the reader's message, " at line L column C".
std::expected<Release, std::string> read_release(std::string_view body);
std::expected<std::vector<ffmpeg::Release>, std::string> read_release_list(std::string_view body);

// The first asset of that exact name; Missing with the name otherwise.
std::expected<std::string, InstallError> asset_url(const Release& release, std::string_view name);

// Newest first by `published_at` compared as bytes; equal ones keep the
// answer's order.
void sort_newest_first(std::vector<ffmpeg::Release>& releases);

}  // namespace harvel::tools

namespace harvel::json {

template <>
struct RecordFields<tools::Asset> {
    using R = tools::Asset;
    static constexpr std::string_view name = "Asset";
    static constexpr std::tuple fields{
        required_field<&R::name>("name"),
        required_field<&R::browser_download_url>("browser_download_url"),
    };
};

template <>
struct RecordFields<tools::Release> {
    using R = tools::Release;
    static constexpr std::string_view name = "Release";
    static constexpr std::tuple fields{
        required_field<&R::tag_name>("tag_name"),
        required_field<&R::assets>("assets"),
    };
};

template <>
struct RecordFields<tools::ffmpeg::Asset> {
    using R = tools::ffmpeg::Asset;
    static constexpr std::string_view name = "Asset";
    static constexpr std::tuple fields{
        required_field<&R::name>("name"),
        required_field<&R::browser_download_url>("browser_download_url"),
        field<&R::digest>("digest"),
    };
};

template <>
struct RecordFields<tools::ffmpeg::Release> {
    using R = tools::ffmpeg::Release;
    static constexpr std::string_view name = "Release";
    static constexpr std::tuple fields{
        required_field<&R::published_at>("published_at"),
        required_field<&R::assets>("assets"),
    };
};

}  // namespace harvel::json
