// Adding a user's theme file to the themes folder of a scratch data folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "ipc/data_dir.h"
#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme {
namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
    static const fs::path root = [] {
        const auto path = fs::temp_directory_path() / ("themefile-add-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path / "data");
        ipc::set_data_dir(path / "data");
        return path;
    }();
    return root;
}

fs::path source(const std::string& name, std::string_view text) {
    const auto path = scratch() / "picked" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch() / "data" / "themes")) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

TEST(themefile_add, free_ids_and_nothing_left_behind) {
    const auto first = source("My Theme!.toml", "name = \"Mine\"\n");
    EXPECT_EQ(themefile::add(first), "my-theme");
    EXPECT_EQ(themefile::add(first), "my-theme");
    const auto other = source("other/My Theme!.toml", "name = \"Mine too\"\n");
    EXPECT_EQ(themefile::add(other), "my-theme-2");
    // Loads with messages: kept.
    EXPECT_EQ(themefile::add(source("Loud.toml", "name = \"Loud\"\nvolume = 11\n")), "loud");
    // A built-in's id is never taken.
    EXPECT_EQ(themefile::add(source("Aero.toml", "name = \"Not aero\"\n")), "aero-2");

    const auto broken = themefile::add(source("Broken.toml", "inherits = \"nowhere\"\n"));
    EXPECT_EQ(broken.error(), "nowhere: no such theme");
    const auto unreadable = themefile::add(source("Bad.json", "{ not json"));
    EXPECT_TRUE(unreadable.error().starts_with((scratch() / "picked" / "Bad.json").string() + ": "))
        << unreadable.error();
    EXPECT_EQ(themefile::add(source("notes.txt", "x")).error(),
              (scratch() / "picked" / "notes.txt").string() + ": not a theme file (.toml, .json, .yaml, .yml)");
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"aero-2.toml", "loud.toml", "my-theme-2.toml", "my-theme.toml"}));

    // A link standing on the next id is passed over, never written through.
    fs::create_symlink(scratch() / "elsewhere.toml", scratch() / "data" / "themes" / "my-theme-3.toml");
    EXPECT_EQ(themefile::add(source("third/My Theme!.toml", "name = \"Third\"\n")), "my-theme-4");
    EXPECT_FALSE(fs::exists(scratch() / "elsewhere.toml"));

    // The added theme is listed and loads by its id.
    const auto entries = themefile::list(scratch() / "data" / "themes", std::nullopt);
    EXPECT_TRUE(std::ranges::any_of(entries, [](const auto& e) { return e.id == "my-theme" && e.name == "Mine"; }));
    ASSERT_TRUE(themefile::load("my-theme-2"));
    EXPECT_EQ(themefile::load("my-theme-2")->theme.name, "Mine too");
}

TEST(themefile_add, pywal_file_named_by_its_wallpaper) {
    const auto picked = source("colors.json", R"({"wallpaper": "/home/u/Sea View.png",
        "special": {"background": "#ffffff", "foreground": "#000000"},
        "colors": {"color1": "#c00000", "color2": "#008000", "color3": "#806000", "color4": "#0000c0"}})");
    EXPECT_EQ(themefile::add(picked), "pywal-sea-view-png");
}

TEST(themefile_add, only_a_regular_file_within_a_mebibyte) {
    // Each is refused at once: a FIFO would hold the reader until a writer
    // came, /dev/zero never ends, and a large file is read no further than
    // the bound. Links to them count as what they point at.
    const auto fifo = scratch() / "picked" / "pipe.toml";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zero = scratch() / "picked" / "zero.toml";
    fs::create_symlink("/dev/zero", zero);
    const auto large = scratch() / "picked" / "large.toml";
    {
        std::ofstream out(large, std::ios::binary);
        const std::string head = "name = \"Large\"\n";
        out << head << std::string((1u << 20) + 1 - head.size(), '#');  // one byte past the bound
    }
    ASSERT_EQ(fs::file_size(large), (1u << 20) + 1);
    const std::pair<fs::path, std::string> cases[] = {
        {fifo, "not a regular file"},
        {zero, "not a regular file"},
        {large, "larger than 1048576 bytes"},
    };
    for (const auto& [path, reason] : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto added = themefile::add(path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << path;
        ASSERT_FALSE(added) << path;
        EXPECT_EQ(added.error(), path.string() + ": " + reason);
    }
    // The bound itself is a theme's size.
    fs::resize_file(large, 1u << 20);
    EXPECT_EQ(themefile::add(large), "large");
}

// Run by ctest inside a mount namespace where the data folder is a
// read-only mount: root's mode bits would refuse nothing.
TEST(themefile_add, read_only_themes_folder) {
    const char* data = std::getenv("THEMEFILE_READ_ONLY_DATA");
    if (data == nullptr) GTEST_SKIP() << "runs as ui_themefile.read_only_mount, on a read-only mount";
    ipc::set_data_dir(data);
    const auto picked = fs::temp_directory_path() / ("themefile-ro-" + std::to_string(::getpid()) + ".toml");
    std::ofstream(picked) << "name = \"Mine\"\n";
    const auto added = themefile::add(picked);
    fs::remove(picked);
    ASSERT_FALSE(added);
    EXPECT_TRUE(added.error().starts_with((fs::path(data) / "themes").string() + ": ")) << added.error();
    EXPECT_NE(added.error().find("Read-only"), std::string::npos) << added.error();
}

}  // namespace
}  // namespace harvel::ui::theme
