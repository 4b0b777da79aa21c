#pragma once
// What the tool runner's tests share: the fixture tools of testing/tools
// and a small script written into a test's folder.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "testing/process_end.h"
#include "testing/temp_folder.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools::test {

inline const std::filesystem::path fixture_tools = HARVEL_FIXTURE_TOOLS;

inline std::filesystem::path fixture(std::string_view name) { return fixture_tools / std::filesystem::path(name); }

inline std::filesystem::path script(const std::filesystem::path& file, std::string_view body) {
    std::filesystem::create_directories(file.parent_path());
    harvel::testing::write_file(file, "#!/bin/sh\n" + std::string(body) + "\n");
    ::chmod(file.c_str(), 0755);
    return file;
}

// No proxy, no adapter, no cookie browser unless named.
inline ToolSettings plain_tool_settings(std::optional<std::string> browser = std::nullopt) {
    return {.network = {.binding = engine::AdapterBinding::none(),
                        .proxy = {},
                        .relay_source = [] { return relay::ToolNetwork{.binding = engine::AdapterBinding::none(), .dns = {}}; }},
            .cookie_browser = std::move(browser)};
}

}  // namespace harvel::tools::test
