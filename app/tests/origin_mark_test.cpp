// Downloaded files carry their origin in extended attributes, read back
// with getfattr: on the part file while it downloads and on the finished
// file, for web addresses only, only while the switch is on, a referrer
// only when it is a web page, and each value no longer than its first line.

#include "app/core/origin_mark.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/tests/app_rig.h"
#include "engine/state/sidecar_paths.h"
#include "testing/ftp_servers.h"
#include "testing/generated_body.h"
#include "testing/program_output.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* origin = "user.xdg.origin.url";
constexpr const char* referrer = "user.xdg.referrer.url";

// The attribute's value as getfattr prints it; none when the file has none.
std::optional<std::string> attribute(const fs::path& file, const char* name) {
    auto read = harvel::testing::program_output({"getfattr", "--absolute-names", "--only-values", "-n", name, file.string()});
    EXPECT_TRUE(read) << read.error();
    if (!read || read->exit_code != 0) return std::nullopt;
    return read->output;
}

class OriginMarkTest : public test::AppRig {
protected:
    void TearDown() override { set_mark_downloads(true); }

    // Runs a row of `address` with `referer` to its end; its file.
    fs::path download(App& app, const std::string& address, std::optional<std::string> referer,
                      const std::string& name) {
        app.items.push_back(model::Item::create(app.next_id++, engine::test::url_of(address), folder.path() / name, {}));
        model::Item& row = app.items.back();
        row.origin.edit().referer = std::move(referer);
        const std::uint64_t id = row.id;
        app.start_download(id, false);
        tick_until_idle(app, id);
        EXPECT_EQ(app.find_item(id)->status, model::Status::Complete) << name << app.find_item(id)->error.value_or("");
        return app.find_item(id)->dest;
    }
};

TEST_F(OriginMarkTest, AWebDownloadCarriesItsAddressAndAWebReferrer) {
    auto app = make_app();
    struct Case {
        std::string name;
        std::string target;
        std::optional<std::string> referer;
        std::optional<std::string> kept_referrer;
    };
    const Case cases[] = {
        {"web-referrer", "/file.bin", "https://page.example/list?x=1", "https://page.example/list?x=1"},
        {"no-referrer", "/file.bin", std::nullopt, std::nullopt},
        {"ftp-referrer", "/file.bin", "ftp://files.example/dir/", std::nullopt},
        {"upper-case-scheme", "/file.bin", "HTTPS://page.example/", std::nullopt},
        {"referrer-with-login", "/file.bin", "https://who:secret@page.example/a", "https://page.example/a"},
        {"referrer-line-break", "/file.bin", "https://page.example/a\r\nX-Injected: 1", "https://page.example/a"},
        {"referrer-line-feed", "/file.bin", "https://page.example/b\nmore", "https://page.example/b"},
        // Escaped line breaks are no line breaks: the address stays whole.
        {"escaped-line-break", "/file.bin?note=a%0D%0Ab", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string address = server->url(c.target);
        const fs::path file = download(*app, address, c.referer, c.name + ".bin");
        EXPECT_EQ(attribute(file, origin), address) << c.name;
        EXPECT_EQ(attribute(file, referrer), c.kept_referrer) << c.name;
    }
}

TEST_F(OriginMarkTest, ThePartFileIsMarkedFromItsFirstBytes) {
    auto app = make_app();
    const std::string address = server->url("/file.bin?rate=100000");
    app->items.push_back(model::Item::create(app->next_id++, engine::test::url_of(address), folder.path() / "slow.bin", {}));
    app->items.back().origin.edit().referer = "https://page.example/";
    const std::uint64_t id = app->items.back().id;
    const fs::path part = engine::part_path(folder.path() / "slow.bin");
    app->start_download(id, false);
    // Both read while the part file is still there, and the download runs.
    std::optional<std::string> during;
    std::optional<std::string> referrer_during;
    while (app->is_running(id) && !during) {
        app->run_command();
        if (fs::exists(part)) {
            referrer_during = attribute(part, referrer);
            during = attribute(part, origin);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(app->is_running(id));
    EXPECT_EQ(during, address);
    EXPECT_EQ(referrer_during, "https://page.example/");
    tick_until_idle(*app, id);
    ASSERT_EQ(app->find_item(id)->status, model::Status::Complete);
    EXPECT_EQ(attribute(app->find_item(id)->dest, origin), address);
    EXPECT_EQ(attribute(app->find_item(id)->dest, referrer), "https://page.example/");
}

TEST_F(OriginMarkTest, FtpDownloadsAndTheSwitchOffLeaveNoMark) {
    auto app = make_app();
    auto ftp = harvel::testing::VsftpdServer::start();
    ASSERT_TRUE(ftp) << ftp.error();
    (*ftp)->put("file.bin", harvel::testing::generated_bytes(engine::test::seed, 0, 4096));
    const fs::path from_ftp = download(*app, (*ftp)->url("/file.bin"), "https://page.example/", "ftp.bin");
    EXPECT_EQ(attribute(from_ftp, origin), std::nullopt);
    EXPECT_EQ(attribute(from_ftp, referrer), std::nullopt);

    set_mark_downloads(false);
    const fs::path switched_off = download(*app, server->url("/file.bin"), "https://page.example/", "off.bin");
    EXPECT_EQ(attribute(switched_off, origin), std::nullopt);
    set_mark_downloads(true);
    const fs::path on_again = download(*app, server->url("/file.bin"), std::nullopt, "on.bin");
    EXPECT_EQ(attribute(on_again, origin), server->url("/file.bin"));
}

}  // namespace
}  // namespace harvel::app
