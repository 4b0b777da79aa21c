#pragma once
// The one ffmpeg run that puts a directly fetched playlist's streams into
// an MP4: from their files once all are fetched, or with the picture taken
// from a pipe that a thread of its own feeds the pieces in order as each
// is saved, so the mux runs beside the fetch. The run sits in the job's
// child slot, so a cancel ends it.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/pieces/pieces_progress.h"
#include "tools/videojob/video_job.h"

namespace harvel::tools {

// The ffmpeg arguments that copy every picture and sound of `inputs` into
// `output` (an MP4), the program first.
std::vector<std::string> mux_arguments(const std::filesystem::path& ffmpeg,
                                       const std::vector<std::filesystem::path>& inputs,
                                       const std::filesystem::path& output);

// Starts the run in the job's child slot; with `input_pipe` the write end
// of its standard input, else -1. An empty error: the job was cancelled.
std::expected<int, std::string> start_mux(VideoJobRecord& job, const std::vector<std::filesystem::path>& inputs,
                                          const std::filesystem::path& output, bool input_pipe);

// Waits for the run `start_mux` started to end; its failure text, empty
// when it was stopped. A run whose `output` stops growing is ended after
// a bound of two minutes, with its own words.
std::expected<void, std::string> wait_mux(VideoJobRecord& job, const std::filesystem::path& output);

// The run with the picture from its pipe ("pipe:0" first among `inputs`).
// Dropped without `finish`, it ends the run and its feeder at once, even
// while the feeder waits for a piece the download has not saved.
class PipedMux {
  public:
    PipedMux(VideoJobRecord& job, std::vector<std::filesystem::path> inputs, std::filesystem::path output)
        : job_(job), inputs_(std::move(inputs)), output_(std::move(output)) {}
    PipedMux(const PipedMux&) = delete;
    PipedMux& operator=(const PipedMux&) = delete;
    ~PipedMux() { stop(); }

    // Called once the piped stream's pieces are listed; a failure to
    // start is kept for `finish`.
    void start(std::shared_ptr<pieces::PiecesProgress> progress, std::filesystem::path folder, std::uint64_t count);
    bool started() const { return started_; }

    // After the fetch: the made file, or the failure text (empty when
    // stopped). With `fetched` false the run is ended and nothing is kept.
    // A run that takes nothing from its pipe and writes nothing for the
    // bound is ended, with its own words.
    std::expected<void, std::string> finish(bool fetched);

    const std::filesystem::path& pieces_folder() const { return folder_; }

  private:
    void stop();

    VideoJobRecord& job_;
    std::vector<std::filesystem::path> inputs_;
    std::filesystem::path output_;
    std::filesystem::path folder_;
    std::jthread feeder_;
    std::atomic<bool> fed_all_{false};
    std::atomic<bool> mux_ended_{false};
    std::atomic<bool> feeder_done_{false};
    std::atomic<std::uint64_t> fed_bytes_{0};
    bool started_ = false;
    std::optional<std::string> failure_;  // the run could not start (empty: stopped)
};

}  // namespace harvel::tools
