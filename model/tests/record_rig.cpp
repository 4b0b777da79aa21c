// Golden files by name, and the Python reader run as a child process over a
// file of the text.

#include "model/tests/record_rig.h"

#include <chrono>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::model::rig {

namespace {
// A bound on a hung interpreter, not a measure of speed.
constexpr std::chrono::seconds python_limit{60};
}  // namespace

std::string golden_text(std::string_view name) {
    return testing::read_file(std::filesystem::path(HARVEL_TEST_DATA) / name);
}

std::expected<std::vector<std::string>, std::string> python_keys(const std::string& text) {
    testing::TempFolder folder;
    const auto input = folder.write("written.json", text);
    const auto output = folder.path() / "python.log";
    auto python = testing::ChildProcess::spawn(
        {"/usr/bin/python3", std::string(HARVEL_MODEL_TESTS) + "/strict_keys.py", input.string()}, output);
    if (!python) return std::unexpected(python.error());
    const auto status = python->wait_for_exit(python_limit);
    const std::string said = testing::read_file(output);
    if (status != 0) return std::unexpected(said);
    auto keys = nlohmann::json::parse(said, nullptr, false);
    if (!keys.is_array()) return std::unexpected(said);
    return keys.get<std::vector<std::string>>();
}

}  // namespace harvel::model::rig
