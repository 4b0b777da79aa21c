#pragma once
// A video or gallery job's shared state turned into the engine's progress
// record, so the list, the progress window and the automation answers show
// such jobs exactly like ordinary downloads.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/download.h"
#include "model/records/item.h"

namespace harvel::model {

// What a tool job publishes while it runs.
struct ToolJobStatus {
    struct Running {
        bool post_processing = false;  // joining picture and sound, converting
    };
    struct Finished {
        std::filesystem::path file;
    };
    struct Failed {
        std::string problem;
        // The pieces left behind when joining failed; present (perhaps
        // empty) only for a failed join.
        std::optional<std::vector<std::filesystem::path>> part_files;
    };
    struct Cancelled {};

    std::variant<Running, Finished, Failed, Cancelled> phase{Running{}};
    std::optional<std::uint64_t> total;
    std::uint64_t downloaded = 0;
    double rate = 0;  // bytes per second
    std::optional<engine::DownloadSnapshot> transfer;  // the job's own engine transfer
    std::vector<engine::LogLine> log;
};

// A tool's problem text as the user sentence of the error it is known as,
// or none for a problem no rule knows.
using KnownToolError = std::function<std::optional<std::string>(std::string_view problem)>;

engine::DownloadSnapshot tool_job_progress(const ToolJobStatus& job, const Item& row,
                                           const KnownToolError& known_error = {});

}  // namespace harvel::model
