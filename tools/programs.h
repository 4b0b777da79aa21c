#pragma once
// The user's own choice of program per tool, kept in the tools folder's
// programs.json. Reading never fails: a missing or damaged file is no
// choice at all, and a choice whose file went away is passed over.

#include <expected>
#include <filesystem>
#include <optional>

#include "tools/install_error.h"
#include "tools/installed.h"
#include "tools/tool.h"

namespace harvel::tools {

struct Programs {
    std::optional<Installed> ytdlp;
    std::optional<Installed> ffmpeg;
    std::optional<Installed> gallery_dl;

    std::optional<Installed>& entry(Tool tool);
    const std::optional<Installed>& entry(Tool tool) const;

    // A leading UTF-8 byte-order mark is skipped.
    static Programs load(const std::filesystem::path& tools);
    // Written whole to programs.json.tmp, then renamed over programs.json;
    // a failed rename leaves the old file and the temporary one.
    std::expected<void, InstallError> save(const std::filesystem::path& tools) const;

    bool operator==(const Programs&) const = default;
};

// The tool's chosen program while its file exists.
std::optional<Installed> installed_program(const std::filesystem::path& tools, Tool tool);

// Takes the tool's choice out; writes nothing when there was none.
std::expected<void, InstallError> forget_program(const std::filesystem::path& tools, Tool tool);

}  // namespace harvel::tools

namespace harvel::json {

template <>
struct RecordFields<tools::Programs> {
    using R = tools::Programs;
    static constexpr std::string_view name = "Programs";
    static constexpr std::tuple fields{
        omitted_when_empty<&R::ytdlp>("yt-dlp"),
        omitted_when_empty<&R::ffmpeg>("ffmpeg"),
        omitted_when_empty<&R::gallery_dl>("gallery-dl"),
    };
};

}  // namespace harvel::json
