#pragma once
// One usable program of a tool, as programs.json and current.json hold it:
// its version text and its file. Read strictly (both keys required, each
// once, nothing after the object), written pretty with two-space indents.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "json/path_value.h"
#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::tools {

struct Installed {
    std::string version;  // "system" marks a program the system search found
    std::filesystem::path exe;

    bool operator==(const Installed&) const = default;
};

// The version text of a program found by the system search.
inline constexpr std::string_view system_version = "system";

inline bool is_system_setting(const Installed& program) { return program.version == system_version; }

// None when the text is not a record (no byte-order mark is skipped).
std::optional<Installed> read_installed(std::string_view text);

// The record's text; the writer's message when a path is not UTF-8.
std::expected<std::string, std::string> installed_text(const Installed& program);

// True when the path names an existing file (links followed), not a folder.
bool names_a_file(const std::filesystem::path& path);

}  // namespace harvel::tools

namespace harvel::json {

template <>
struct RecordFields<tools::Installed> {
    using R = tools::Installed;
    static constexpr std::string_view name = "Installed";
    static constexpr std::tuple fields{
        required_field<&R::version>("version"),
        required_field<&R::exe>("exe"),
    };
};

}  // namespace harvel::json
