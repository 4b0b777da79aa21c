#pragma once
// One download run's progress account: yt-dlp counts each format of a
// merged video on its own, from 0; the account turns those counters into
// one figure for the whole video whose fraction downloaded / total never
// goes back while the formats come one after the other.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/videojob/video_status.h"

namespace harvel::tools {

class ProgressTracker {
  public:
    // A size of 0 counts as none.
    explicit ProgressTracker(std::optional<std::uint64_t> expected_size);

    // The text of a QRVQ line: "137+140 1920x1080".
    void set_requested(std::string_view text);
    // The text of a QRVP line; the status is held under its lock by the caller.
    void on_progress(std::string_view text, VideoStatus& status);

  private:
    enum class Match { None, Part, Whole };
    Match match(std::string_view format) const;
    void finish_current();
    std::optional<std::uint64_t> total_for(std::uint64_t sum, bool estimate_low, Match matched);

    bool expected_known_ = false;
    std::uint64_t expected_ = 0;
    std::optional<std::string> requested_;
    std::optional<std::string> current_;
    std::uint64_t count_ = 0;
    std::uint64_t finished_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t downloaded_ = 0;
    double ratio_ = 0;
    bool single_ = false;
    bool na_mode_ = true;
};

// The first word of a choice holds "+": several formats are merged.
bool is_merged_format(std::string_view choice);

}  // namespace harvel::tools
