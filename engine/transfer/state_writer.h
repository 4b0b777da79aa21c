#pragma once
// Keeps the resume sidecar of a running segmented download up to date.
// Segment saves flush the part file first, so the sidecar never claims
// bytes that are not on the disk; unforced saves are paced against the
// time the last one took and the data still waiting for the disk.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>

#include "engine/error.h"
#include "engine/state/resume_state.h"

namespace harvel::engine {

class DownloadShared;
struct DownloadContext;

// Shared by all saves of one download.
struct SavePacing {
    std::uint64_t saved_done = 0;  // bytes done at the last save
    std::uint64_t last_delta = 0;  // what the last save covered beyond the one before
    std::chrono::steady_clock::time_point last_saved_at;  // the last save or skip
    std::chrono::steady_clock::duration last_took{};      // zero after a forced save or a skip

    static SavePacing starting_now();
};

// Memory a save may count on before the workers must wait for the disk:
// 256 MiB less what is already waiting, never below zero.
std::uint64_t write_headroom(const DownloadShared& shared);

// Whether an unforced save should write the segments now.
bool should_save(const SavePacing& pacing, std::uint64_t done, std::uint64_t size,
                 std::chrono::steady_clock::duration since_last_save, std::uint64_t write_headroom);

// Brings `state` (the caller's copy of the sidecar) and the sidecar file up
// to date with the download. On a failed segment save `state` and `pacing`
// stay as they were.
asio::awaitable<std::expected<void, DownloadError>> write_state(
    const std::filesystem::path& sidecar, DownloadContext& context, ResumeState& state,
    SavePacing& pacing, bool forced);

}  // namespace harvel::engine
