#pragma once
// A private folder for one test (mkdtemp makes it 0700), removed with
// everything in it, and small whole-file helpers.

#include <filesystem>
#include <string>
#include <string_view>

namespace harvel::testing {

class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to `name` inside the folder and returns its path.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace harvel::testing
