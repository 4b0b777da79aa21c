/*
 * Builds gallery requests that go straight to the network, writes shell scripts that can be run as
 * programs, then polls a job until it leaves the running state and joins its log and failure into
 * one searchable text.
 */
#pragma once
// What the gallery job tests share: a job's log as one text, the wait for
// its end, a network without proxy or adapter, and stand-in scripts.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <variant>

#include "testing/temp_folder.h"
#include "tools/gallery/gallery_job.h"

namespace harvel::tools::gallery_test {

// The log's lines, then the failure's text when the job failed.
inline std::string job_log(const VideoStatus& status) {
    std::string text;
    for (const auto& line : status.log) text += line.text + "\n";
    // The failure comes last and behind "failed: ", so a test can tell it from an ordinary log
    // line with the same words.
    if (const auto* failed = std::get_if<VideoFailed>(&status.state)) text += "failed: " + failed->text + "\n";
    return text;
}

// Polls every 50 ms for at most 120 s. On a timeout the returned status still holds VideoRunning,
// so the caller has to look at the state before treating the job as ended. A job that has already
// ended is returned without a sleep.
inline VideoStatus wait_for_end(const GalleryJob& job) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    VideoStatus status = job.snapshot();
    while (std::holds_alternative<VideoRunning>(status.state) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        status = job.snapshot();
    }
    return status;
}

inline ToolNetworkSettings direct_network() {
    return {.binding = engine::AdapterBinding::none(),
            .proxy = {},
            .relay_source = [] { return relay::ToolNetwork{.binding = engine::AdapterBinding::none(), .dns = {}}; }};
}

// The mode is set after the write because chmod needs an existing file; without the execute bit
// the script could not be started as a program.
inline std::filesystem::path write_script(const std::filesystem::path& file, const std::string& body) {
    testing::write_file(file, "#!/bin/sh\n" + body + "\n");
    ::chmod(file.c_str(), 0755);
    return file;
}

inline GalleryRequest gallery_request(Installed program, const std::string& page, const std::filesystem::path& folder,
                                      const std::filesystem::path& work_folder) {
    return GalleryRequest{.program = std::move(program),
                          .page = page,
                          .folder = folder,
                          .limit = std::nullopt,
                          .rate = std::nullopt,
                          .agent = "HarvelGalleryTest/1.0",
                          .network = direct_network(),
                          .work_folder = work_folder};
}

inline const Installed system_gallery_dl{"system", "/usr/bin/gallery-dl"};

}  // namespace harvel::tools::gallery_test
