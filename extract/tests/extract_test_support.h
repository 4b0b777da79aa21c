#pragma once
// What the extraction tests share: a folder's whole tree as one comparable
// map, entry data served from memory in chunks, and tools run for
// fixtures.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "extract/safe/context.h"
#include "extract/safe/entry_data.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::extract::test {

namespace fs = std::filesystem;

// Relative path → "dir", "link:TARGET" or the file's bytes; links are
// never followed.
inline std::map<std::string, std::string> tree_of(const fs::path& root) {
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string relative = it->path().lexically_relative(root).string();
        const auto status = it->symlink_status();
        if (fs::is_symlink(status)) tree[relative] = "link:" + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status)) tree[relative] = "dir";
        else tree[relative] = testing::read_file(it->path());
    }
    return tree;
}

// The bytes given, `chunk` at a time; counts the reads.
class MemoryData : public EntryData {
public:
    explicit MemoryData(std::string bytes, std::size_t chunk = 65536) : bytes_(std::move(bytes)), chunk_(chunk) {}
    std::expected<std::size_t, ReadFailure> read(std::span<char> buffer) override {
        ++reads;
        const std::size_t n = std::min({buffer.size(), chunk_, bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, n, buffer.data());
        at_ += n;
        return n;
    }
    int reads = 0;

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

// Runs a fixture tool; the test fails with its output when it does.
inline void run_tool(std::vector<std::string> arguments) {
    const std::string shown = arguments.front();
    const auto result = testing::program_output(std::move(arguments));
    ASSERT_TRUE(result) << shown << ": " << result.error();
    ASSERT_EQ(result->exit_code, 0) << shown << ": " << result->output;
}

inline bool have_program(const std::string& name) {
    const auto result = testing::program_output({"sh", "-c", "command -v " + name});
    return result && result->exit_code == 0;
}

inline constexpr ExtractLimits roomy_limits{1ULL << 32, 100000, 64};

// What one reader left in a fresh staging folder.
struct Extracted {
    std::expected<void, ExtractError> result;
    std::map<std::string, std::string> tree;
    std::vector<LeftOut> left_out;
};

template <typename Reader>
Extracted extract_into(const fs::path& destination, Reader reader, ExtractLimits limits = roomy_limits) {
    auto staging = make_staging_folder(destination);
    EXPECT_TRUE(staging);
    if (!staging) return {};
    ExtractContext context(*staging, limits, nullptr);
    Extracted extracted{reader(context), tree_of(staging->path()), {}};
    extracted.left_out = context.left_out();
    return extracted;
}

// 7-Zip's own extraction of the archive, as the oracle for the bytes.
inline std::map<std::string, std::string> seven_zip_tree(const fs::path& archive, const fs::path& out,
                                                         std::vector<std::string> extra = {}) {
    std::vector<std::string> command{"7zz", "x", "-bd", "-y", "-o" + out.string()};
    command.insert(command.end(), extra.begin(), extra.end());
    command.push_back(archive.string());
    run_tool(command);
    return tree_of(out);
}

// A scratch folder with a small source tree to pack, and the tools run in
// it.
class ArchiveTest : public ::testing::Test {
protected:
    void make_source_tree(std::size_t a_bytes) {
        fs::create_directories(src / "docs" / "deep");
        testing::write_file(src / "readme.txt", "read me\n");
        testing::write_file(src / "docs" / "a.txt", std::string(a_bytes, 'a'));
        testing::write_file(src / "docs" / "deep" / "b.bin", std::string("\0\1\2\3", 4));
    }
    fs::path at(const std::string& name) const { return folder.path() / name; }
    void shell(const std::string& line) { run_tool({"sh", "-c", "cd '" + folder.path().string() + "' && " + line}); }
    // One of testing/python's byte-level writers ("zip_writer.py",
    // "rar_writer.py") run over a JSON layout; `out` as the writer takes it.
    void run_writer(const std::string& writer, const std::string& layout, const std::string& out) {
        folder.write(out + ".json", layout);
        run_tool({"python3", std::string(HARVEL_TEST_WRITERS) + "/" + writer, at(out + ".json").string(),
                  at(out).string()});
    }

    testing::TempFolder folder;
    fs::path src = folder.path() / "src";
};

// The volume a failed extraction names as missing, none for any other end.
inline std::optional<std::uint32_t> missing_volume(const std::expected<void, ExtractError>& result) {
    if (result || !result.error().is<ExtractError::MissingVolume>()) return std::nullopt;
    return result.error().as<ExtractError::MissingVolume>().number;
}

inline std::string error_text(const ExtractError& error) {
    if (error.is<ExtractError::Damaged>()) return "Damaged: " + error.as<ExtractError::Damaged>().message;
    if (error.is<ExtractError::Io>()) return "Io: " + error.as<ExtractError::Io>().code.message();
    return "variant " + std::to_string(error.value.index());
}

}  // namespace harvel::extract::test
