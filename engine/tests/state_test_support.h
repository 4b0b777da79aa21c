/*
 * Creates a uniquely named folder under the system's temporary directory and deletes it when the
 * object holding it goes out of scope. Two helpers read and write whole files, in binary so that
 * the bytes stay as given.
 */
#pragma once
// A private folder for one test, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace harvel::engine::state_test {

struct TempFolder {
    std::filesystem::path path;

    TempFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "harvel-test-XXXXXX").string();
        // `mkdtemp` writes the final name over the X characters, so it needs a buffer it may
        // change, and `path` can be set only afterwards.
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = name;
    }
    ~TempFolder() {
        // With an error code the removal reports failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

inline std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace harvel::engine::state_test
