/*
 * Gives the torrent tests their fixture files and small text helpers. Constructing Fixtures runs
 * the Python script once to fill a temporary folder, and path() and bytes() then look files up
 * there by bare name.
 */
#include "torrent/tests/fixture_rig.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testing/digest.h"
#include "testing/program_output.h"

namespace harvel::torrent::rig {

// The prefix counts bytes, not characters: s("comment") is "7:comment".
std::string s(std::string_view bytes) { return std::to_string(bytes.size()) + ":" + std::string(bytes); }

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    // A final newline adds no empty line, but blank lines in between are kept.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fixtures_script(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/bin/python3", std::string(HARVEL_TEST_DATA) + "/torrent_fixtures.py"});
    const auto run = testing::program_output(arguments);
    // EXPECT records the failure and goes on, so a script that ran but failed still has its lines
    // returned.
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
    return run ? lines_of(run->output) : std::vector<std::string>{};
}

std::string sha256_of_file(const std::filesystem::path& path) {
    return testing::to_hex(testing::digest_of(testing::DigestAlgo::Sha256, testing::read_file(path)));
}

Fixtures::Fixtures() { fixtures_script({"make", folder_.path().string()}); }

std::filesystem::path Fixtures::path(std::string_view name) const {
    return folder_.path() / (std::string(name) + ".torrent");
}

std::string Fixtures::bytes(std::string_view name) const { return testing::read_file(path(name)); }

}  // namespace harvel::torrent::rig
