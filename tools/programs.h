#pragma once
// The user's own choice of program per tool, kept in the tools folder's
// programs.json. Reading never fails: a missing or damaged file is no
// choice at all, and a choice whose file went away is passed over. A
// change is read, made and saved under the tools folder's lock, so the
// console and the window choosing at once never drop each other's choice.

#include <expected>
#include <filesystem>
#include <functional>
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
    // Written whole to a temporary file of a name no other save uses, then
    // renamed over programs.json; a failed save leaves the old file.
    std::expected<void, InstallError> save(const std::filesystem::path& tools) const;

    bool operator==(const Programs&) const = default;
};

// programs.json read, changed by `change` and saved, all under the tools
// folder's lock (tools/.lock, waited for).
std::expected<void, InstallError> change_programs(const std::filesystem::path& tools,
                                                  const std::function<void(Programs&)>& change);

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
