/*
 * Gives tests scratch state that cleans up after itself, plus a helper that builds long strings.
 * The two classes work by scope: the constructor makes the folder or changes the switch, and the
 * destructor undoes it, so an object must outlive the code that depends on it.
 */
#pragma once
// Shared by the engine tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/state/path_limits.h"

namespace harvel::engine::test {

// A private folder (mkdtemp makes it 0700) removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        // mkdtemp needs the six X's at the end and replaces them in place, so path_ is set only
        // afterwards.
        std::string pattern = (base / "harvel-engine-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // Takes the error so that the destructor doesn't throw.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

// Restores the process-wide long-path switch when a test changed it.
class LongPaths {
public:
    // The old setting is read in the initializer list, before the body overwrites it.
    explicit LongPaths(bool enabled) : before_(long_paths_enabled()) { set_long_paths(enabled); }
    LongPaths(const LongPaths&) = delete;
    LongPaths& operator=(const LongPaths&) = delete;
    ~LongPaths() { set_long_paths(before_); }

private:
    bool before_;
};

inline std::string repeat(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace harvel::engine::test
