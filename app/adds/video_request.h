#pragma once
// A video the user picked on a page, as the video window or the browser's
// video panel hands it over, and what adding it did: a new row, an old one
// replaced or opened, or the duplicate question put up.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/clock.h"
#include "engine/url.h"
#include "ipc/request.h"
#include "model/categories/category.h"
#include "model/records/subs.h"
#include "tools/videojob/video_job.h"

namespace harvel::app {

// What the video window already learnt of the page, with when it learnt it.
struct KeptVideoInfo {
    tools::CachedLookup lookup;
    Clock::Instant fetched;
};

// Information older than this is looked up again by the job.
inline constexpr std::chrono::seconds video_info_lifetime{600};

struct VideoRequest {
    std::optional<std::uint64_t> size_hint;
    ipc::IpcRequest request;  // empty when the user typed the page
    engine::Url page;
    std::string selector;
    std::filesystem::path target;  // the folder and file name chosen
    model::Subs subs;
    std::optional<model::Subs> remembered_subs;  // to become the default
    std::optional<KeptVideoInfo> info;
    model::Category category;
    bool start_now = true;
    bool named = false;  // the file name is used as given
};

struct VideoAdded {
    enum class Kind : std::uint8_t { Added, Replaced, OpenedOld, Asked };
    Kind kind = Kind::Added;
    std::optional<std::uint64_t> old_row;
    bool by_policy = false;  // Replaced: the duplicate setting asked for it
    bool operator==(const VideoAdded&) const = default;
};

// Kept information that is still young enough at `now`.
inline std::optional<KeptVideoInfo> fresh_video_info(std::optional<KeptVideoInfo> info,
                                                     Clock::Instant now) {
    if (info && now - info->fetched < video_info_lifetime) return info;
    return std::nullopt;
}

}  // namespace harvel::app
