#pragma once
// The torrent tests' real peers: fixtures made by mktorrent, by
// python3-libtorrent and by a small python bencode writer into a private
// folder, and python3-libtorrent read back as the oracle.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_folder.h"

namespace harvel::torrent::rig {

// A bencoded byte string.
std::string s(std::string_view bytes);

std::vector<std::string> lines_of(std::string_view text);

// Runs the fixtures script with these arguments; its output's lines.
std::vector<std::string> fixtures_script(std::vector<std::string> arguments);

// The file's SHA-256 in hex, to compare a download with its source.
std::string sha256_of_file(const std::filesystem::path& path);

class Fixtures {
public:
    Fixtures();
    std::filesystem::path path(std::string_view name) const;
    std::string bytes(std::string_view name) const;
    const testing::TempFolder& folder() const { return folder_; }

private:
    testing::TempFolder folder_;
};

}  // namespace harvel::torrent::rig
