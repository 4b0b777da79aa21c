#pragma once
// A one-second mp4 of picture and sound made by ffmpeg, the smallest video
// yt-dlp reads as one: for the look-up tests' pages on nginx.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "testing/program_output.h"

namespace harvel::tools::test {

inline void make_small_clip(const std::filesystem::path& file) {
    const auto made = testing::program_output(
        {"ffmpeg", "-nostdin", "-loglevel", "error",
         "-f",     "lavfi",    "-i",        "testsrc=size=160x120:rate=15:duration=1",
         "-f",     "lavfi",    "-i",        "sine=duration=1",
         "-c:v",   "libx264",  "-preset",   "ultrafast",
         "-c:a",   "aac",      "-shortest", file.string()},
        std::chrono::seconds(60));
    ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->output : made.error());
}

}  // namespace harvel::tools::test
