// How a start picks the file a row writes: fresh rows kept off each
// other's names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using test::file_sha256;
using AppStartTest = test::AppRig;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(AppStartTest, TwoFreshRowsOfOneAddressGetTwoFiles) {
    struct Case {
        std::string folder;
        std::vector<std::string> leftovers;  // files of other rows already in the folder
        std::string second_name;
    };
    const Case cases[] = {
        {"plain", {}, "file (1).bin"},
        {"part", {"file (1).bin.part"}, "file (2).bin"},
        {"sidecar", {"FILE (1).bin.qrv.json"}, "file (2).bin"},
    };
    auto app = make_app();
    for (const Case& c : cases) {
        fs::create_directories(folder.path() / c.folder);
        for (const auto& name : c.leftovers) std::ofstream(folder.path() / c.folder / name) << "other";
        const std::uint64_t first = add_row(*app, "/file.bin", c.folder + "/file.bin").id;
        const std::uint64_t second = add_row(*app, "/file.bin", c.folder + "/file.bin").id;
        app->start_download(first, false);
        app->start_download(second, false);
        EXPECT_EQ(app->find_item(second)->dest, folder.path() / c.folder / c.second_name) << c.folder;
        EXPECT_EQ(app->find_item(second)->file_name, c.second_name) << c.folder;
        tick_until_idle(*app, first);
        tick_until_idle(*app, second);
        for (const std::uint64_t id : {first, second}) {
            const model::Item& row = *app->find_item(id);
            EXPECT_EQ(row.status, model::Status::Complete) << c.folder << row.error.value_or("");
            EXPECT_EQ(file_sha256(row.dest), engine::test::source_sha256()) << c.folder;
        }
        EXPECT_NE(app->find_item(first)->dest, app->find_item(second)->dest) << c.folder;
        for (const auto& name : c.leftovers) EXPECT_EQ(file_text(folder.path() / c.folder / name), "other");
    }
}

}  // namespace
}  // namespace harvel::app
