// File-type icons in lists: the built-in picture of a key, the picture
// painted for a size, the cache's answers while the worker "file icons"
// runs (a stand-in job held at a gate, and the real lookup in a private
// set of data folders), and a worker that never started.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <expected>
#include <set>
#include <filesystem>
#include <mutex>
#include <thread>

#include "i18n/ui_locale.h"
#include "paint_support.h"
#include "platform/tests/scoped_environment.h"
#include "testing/temp_folder.h"
#include "ui/fileicons/builtin_icons.h"
#include "ui/fileicons/draw_file_icon.h"
#include "ui/fileicons/file_icon_cache.h"
#include "ui/fileicons/tango_art.h"
#include "ui/theme/publication.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::fileicons {
namespace {

namespace fs = std::filesystem;
using platform::file_icon_key;
using Kind = platform::FileIconKey::Kind;
using namespace std::chrono_literals;

// Covers upper-case names, a leading dot and a trailing dot without an extension, an unknown
// extension, and "z 7z", whose blank must not match two neighbours in the table.
TEST(BuiltinFileIcons, AKeyStandsForItsExtensionsPicture) {
    const struct {
        platform::FileIconKey key;
        std::string_view name;
    } cases[] = {
        {file_icon_key("archive.TAR.GZ"), "package-x-generic"},
        {file_icon_key("film.mp4"), "video-x-generic"},
        {file_icon_key("paper.pdf"), "x-office-document"},
        {file_icon_key("keys.GPG"), "application-certificate"},
        {file_icon_key("card.vcard"), "x-office-address-book"},
        {file_icon_key(".bashrc"), "text-x-generic"},
        {file_icon_key("name."), "text-x-generic"},
        {file_icon_key("x.unknownext"), "text-x-generic"},
        {file_icon_key("x.z 7z"), "text-x-generic"},
        {{Kind::folder, std::nullopt}, "folder"},
        {{Kind::folder_open, std::nullopt}, "folder-open"},
    };
    for (const auto& c : cases) EXPECT_EQ(icon_name(c.key), c.name) << platform::key_text(c.key);
    EXPECT_EQ(builtin_image("folder", 16), "bytes://qrv/file-icon/tango/16/folder.png");
    EXPECT_EQ(builtin_image("folder", 32), "bytes://qrv/file-icon/tango/32/folder.png");
    EXPECT_EQ(builtin_image("folder", 24), "bytes://qrv/file-icon/tango/scalable/folder.svg");
}

TEST(BuiltinFileIcons, EveryPictureIsThereAndDrawsVisibly) {
    // A set, so that a source listed twice is counted once and the total below comes out too low.
    std::set<std::string> uris;
    for (const TangoPicture& picture : tango_pictures()) {
        uris.emplace(picture.uri);
        for (int size : {16, 24, 32}) {
            const auto image = widgets::decode_image(picture.bytes, size);
            ASSERT_TRUE(image) << picture.uri << " at " << size;
            bool visible = false;
            // Pixels are four bytes with alpha last, so alpha sits at index 3, 7, 11 and so on;
            // one value above zero is enough.
            for (std::size_t i = 3; i < image->rgba.size() && !visible; i += 4) visible = image->rgba[i] != 0;
            EXPECT_TRUE(visible) << picture.uri << " at " << size;
        }
    }
    // The exact count has to follow when pictures are added to the art or taken from it.
    EXPECT_EQ(uris.size(), 75u);
    // Sizes 16 and 32 check the PNG sources and 20 the scalable one, so the names that
    // builtin_image builds must agree with those the build wrote.
    for (const auto& key : {file_icon_key("a.zip"), file_icon_key("a.ttf"), file_icon_key("a.odp")})
        for (int size : {16, 32, 20}) EXPECT_TRUE(uris.contains(builtin_image(icon_name(key), size)));
}

// A gate the stand-in job waits at, opened by the test.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    // Guarded by mutex. It is never set back, so once the gate is open, later waits return at
    // once.
    bool open = false;
    void let_through() {
        {
            const std::lock_guard hold(mutex);
            open = true;
        }
        opened.notify_all();
    }
    void wait() {
        std::unique_lock hold(mutex);
        // The predicate covers a gate that was opened before the wait began, as well as spurious
        // wake-ups.
        opened.wait(hold, [this] { return open; });
    }
};

widgets::DecodedImage square(int side) {
    // Opaque white, four bytes for each pixel: side 20 gives 1600 bytes.
    return {side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side * 4), 255)};
}

class FileIconDrawing : public widgets::testing::DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        // Texture uploads are replaced by a counter, so the tests need no renderer. Counting up
        // before use makes the first id 1 and gives each upload an id of its own.
        widgets::image_store().set_texture_hooks(
            {.upload = [this](const widgets::DecodedImage&) -> std::optional<ImTextureID> {
                 return reinterpret_cast<ImTextureID>(++uploads);
             },
             .release = [](ImTextureID) {}});
    }
    void TearDown() override {
        // The upload hook captures this fixture, so it has to be taken out before the fixture is
        // destroyed.
        widgets::image_store().set_texture_hooks({});
        DrawListTest::TearDown();
    }
    // What the frame painted as its image.
    std::string painted(FileIconCache& cache, const platform::FileIconKey& key, float side) {
        // Drops the record of the frame before, so the first image found below belongs to this
        // draw.
        clear();
        draw(painter(), key, {10, 10, 10 + side, 10 + side}, cache);
        for (const auto& item : record())
            if (item.kind == "image") return item.text;
        return "(nothing)";
    }
    // Frames drawn until `expected` is painted (the worker's time is its
    // own), or what the last one painted after a generous limit.
    std::string painted_once_there(FileIconCache& cache, const platform::FileIconKey& key, float side,
                                   const std::string& expected) {
        // A steady clock, so a change of the system time neither shortens nor extends the limit.
        const auto limit = std::chrono::steady_clock::now() + 30s;
        std::string last = painted(cache, key, side);
        while (last != expected && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(5ms);
            // Waiting means drawing again: delivered pixels become a texture only inside choose,
            // so sleeping alone would never show the icon.
            last = painted(cache, key, side);
        }
        return last;
    }
    std::size_t uploads = 0;
};

// The first draw shows the built-in picture however quick the worker is, because choose uploads
// what has arrived before it sends the new request.
TEST_F(FileIconDrawing, ANewSizeDrawsTheNearestMadeOneUntilItsOwnArrives) {
    Gate gate;
    const auto zip = file_icon_key("x.zip");
    FileIconCache cache([&gate](FileIconCache& self) {
        return app::launch::start_file_icon_worker([&gate, &self](const app::launch::FileIconRequest& request) {
            // Only size 20 is held, so the 16-pixel icon can be finished first and serve as the
            // nearest size.
            if (request.size == 20) gate.wait();
            self.deliver(request.key, request.size, square(static_cast<int>(request.size)));
        });
    });
    // Before anything is made: the built-in PNG of exactly 16 pixels.
    EXPECT_EQ(painted(cache, zip, 16), "bytes://qrv/file-icon/tango/16/package-x-generic.png");
    EXPECT_EQ(painted_once_there(cache, zip, 16, "file-icon-file.zip-16"), "file-icon-file.zip-16");

    // 20 pixels: the 16-pixel texture stretched, frame after frame, while
    // the worker is held.
    int frames_stretched = 0;
    for (int frame = 0; frame < 3; ++frame) frames_stretched += painted(cache, zip, 20) == "file-icon-file.zip-16";
    EXPECT_EQ(frames_stretched, 3);
    // The rectangle keeps the 20 points that were asked for, although the texture in it has 16
    // pixels.
    EXPECT_EQ(record().back().rect, (widgets::Rect{10, 10, 30, 30}));
    gate.let_through();
    EXPECT_EQ(painted_once_there(cache, zip, 20, "file-icon-file.zip-20"), "file-icon-file.zip-20");
    EXPECT_EQ(cache.state(zip, 20), IconState::texture);
    // Another type shares nothing: the built-in SVG at a size that is not 16 or 32.
    gate.let_through();
    // The finished zip textures are not borrowed, because the nearest size is searched within one
    // key only.
    EXPECT_EQ(painted(cache, file_icon_key("y.mp4"), 20), "bytes://qrv/file-icon/tango/scalable/video-x-generic.svg");
    // The worker's job holds the gate and the cache: it must have delivered
    // before they go.
    EXPECT_EQ(painted_once_there(cache, file_icon_key("y.mp4"), 20, "file-icon-file.mp4-20"), "file-icon-file.mp4-20");
}

TEST_F(FileIconDrawing, AWorkerThatEndedWhenIdleIsStartedAgainByTheNextNewIcon) {
    // The counters are declared before the cache, so they outlive it; ended is raised on the
    // worker's thread and therefore atomic.
    std::atomic<int> starts{0};
    std::atomic<int> ended{0};
    FileIconCache cache([&starts, &ended](FileIconCache& self) {
        ++starts;
        return app::launch::start_file_icon_worker(
            [&self](const app::launch::FileIconRequest& request) {
                self.deliver(request.key, request.size, square(static_cast<int>(request.size)));
            },
            [&ended](const std::string& name, app::launch::Job job) {
                // The job is wrapped so that ended goes up only after it has returned, which tells
                // the test that the worker is done with the cache.
                return app::launch::start_detached_thread(name, [&ended, job = std::move(job)]() mutable {
                    job();
                    ++ended;
                });
            },
            20ms);
    });
    const auto ends = [&ended](int count) {
        // A limit keeps a worker that never ends from hanging the test; the final comparison then
        // reports false.
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (ended.load() < count && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(5ms);
        return ended.load() >= count;
    };
    EXPECT_EQ(painted_once_there(cache, file_icon_key("x.zip"), 16, "file-icon-file.zip-16"), "file-icon-file.zip-16");
    ASSERT_TRUE(ends(1)) << "the idle worker ends";
    // The iso is a new key and needs a request. Sending to the ended worker fails, so choose calls
    // the start function a second time, which the count of 2 confirms.
    EXPECT_EQ(painted_once_there(cache, file_icon_key("disc.iso"), 16, "file-icon-file.iso-16"),
              "file-icon-file.iso-16");
    EXPECT_EQ(starts.load(), 2);
    EXPECT_TRUE(ends(2));  // before the cache it delivers to goes
}

TEST_F(FileIconDrawing, WithoutAWorkerEntriesStayPendingAndTheBuiltInIsDrawn) {
    int starts = 0;
    FileIconCache cache([&starts](FileIconCache&) {
        ++starts;
        // The thread starter reports an error, so no worker comes into being and the empty job is
        // never called.
        return app::launch::start_file_icon_worker({}, [](const std::string&, app::launch::Job) {
            return std::expected<void, std::string>(std::unexpected("no threads"));
        });
    });
    EXPECT_EQ(painted(cache, file_icon_key("a.pdf"), 32), "bytes://qrv/file-icon/tango/32/x-office-document.png");
    // A second size of the same type is a new entry and would start a worker again if the first
    // attempt were not remembered.
    EXPECT_EQ(painted(cache, file_icon_key("b.pdf"), 16), "bytes://qrv/file-icon/tango/16/x-office-document.png");
    EXPECT_EQ(cache.state(file_icon_key("a.pdf"), 32), IconState::pending);
    EXPECT_EQ(starts, 1);  // tried once
}

TEST_F(FileIconDrawing, AThemeWithAnIconSetDrawsItsOwnIconOfTheType) {
    // No worker at all: what is painted can come only from the theme or from the built-in
    // pictures.
    FileIconCache cache([](FileIconCache&) { return std::nullopt; });
    theme::Theme luna = theme::classic_theme();
    luna.id = "file-icons-luna";
    luna.icon_set = "luna";
    // Publishing changes the theme for the whole process, so the classic one is published again
    // further down.
    theme::publish(std::move(luna));
    EXPECT_EQ(painted(cache, file_icon_key("a.zip"), 16), "ft-archive");
    EXPECT_EQ(painted(cache, file_icon_key("a.pdf"), 24), "ft-pdf");
    EXPECT_EQ(painted(cache, {Kind::folder, std::nullopt}, 16), "cat-folder");
    // An empty state means that no entry exists: draw returned before it reached choose.
    EXPECT_FALSE(cache.state(file_icon_key("a.zip"), 16));  // the desktop was not asked
    theme::publish(theme::classic_theme());
    EXPECT_EQ(painted(cache, file_icon_key("a.zip"), 16), "bytes://qrv/file-icon/tango/16/package-x-generic.png");
}

TEST_F(FileIconDrawing, TexturesFreedWithTheRendererAreMadeAgain) {
    FileIconCache cache([](FileIconCache&) { return std::nullopt; });
    const auto iso = file_icon_key("disc.iso");
    (void)cache.choose(iso, 32);
    // The test plays the worker and delivers on its own thread; the next draw makes the texture.
    cache.deliver(iso, 32, square(32));
    EXPECT_EQ(painted(cache, iso, 32), "file-icon-file.iso-32");
    const std::size_t made = uploads;
    // Dropping the textures changes the store's generation, which makes the next choose upload the
    // kept pixels again.
    widgets::image_store().drop_textures();
    EXPECT_EQ(painted(cache, iso, 32), "file-icon-file.iso-32");
    // The name painted is the same before and after, so only the higher count shows that a new
    // texture was made.
    EXPECT_GT(uploads, made);
}

// The real lookup, in data folders of the test's own: the installed MIME
// database and Adwaita, and a hicolor without icons.
class DesktopFileIcons : public FileIconDrawing {
protected:
    void SetUp() override {
        FileIconDrawing::SetUp();
        const fs::path data = folder_.path() / "data";
        fs::create_directories(data / "icons/hicolor");
        // Links rather than copies, so a test can take one away without touching the installed
        // files.
        fs::create_directory_symlink("/usr/share/mime", data / "mime");
        fs::create_directory_symlink("/usr/share/icons/Adwaita", data / "icons/Adwaita");
        // An index without directories keeps hicolor, the usual last theme of the chain, from
        // supplying an icon.
        testing::write_file(data / "icons/hicolor/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=\n");
        environment_.set("XDG_DATA_DIRS", data.string());
        environment_.set("XDG_DATA_HOME", (folder_.path() / "home-data").string());
        environment_.set("HOME", (folder_.path() / "home").string());
        // No socket exists at this path, so no portal can answer and the theme does not depend on
        // the desktop running the test.
        environment_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_.path() / "no-bus").string());
    }
    IconState looked_up(FileIconCache& cache, const platform::FileIconKey& key, std::uint32_t pixels) {
        // Runs the worker's job directly on the test's thread, so the result is there without
        // waiting. There is no entry yet, and deliver creates it.
        look_up_desktop_icon(cache, {key, pixels, nullptr});
        (void)cache.choose(key, pixels);  // the window's next frame makes the texture
        // A missing entry reads as pending, which none of the callers expect, so it fails their
        // comparison.
        return cache.state(key, pixels).value_or(IconState::pending);
    }
    // This cache starts no worker, so only the direct look-ups fill it. Each test has its own, and
    // no result carries over.
    FileIconCache cache_{[](FileIconCache&) { return std::nullopt; }};
    testing::TempFolder folder_;
    platform::test::ScopedEnvironment environment_;
};

TEST_F(DesktopFileIcons, TheThemesIconBecomesATextureAndATypeWithoutOneIsNoIcon) {
    // Without a portal the theme is Adwaita, which has a package icon.
    EXPECT_EQ(looked_up(cache_, file_icon_key("x.zip"), 16), IconState::texture);
    EXPECT_EQ(painted(cache_, file_icon_key("x.zip"), 16), "file-icon-file.zip-16");
    EXPECT_EQ(looked_up(cache_, {Kind::folder, std::nullopt}, 32), IconState::texture);

    // No theme of the chain knows the names of this type's icon.
    fs::remove(folder_.path() / "data/icons/Adwaita");
    // Another type than before, whose entry is new.
    EXPECT_EQ(looked_up(cache_, file_icon_key("x.mp4"), 16), IconState::no_icon);
    EXPECT_EQ(painted(cache_, file_icon_key("x.mp4"), 16), "bytes://qrv/file-icon/tango/16/video-x-generic.png");
}

// The zip, which has an icon in the test above, must now end as no_icon, so the switch alone
// accounts for the built-in picture.
TEST_F(DesktopFileIcons, TheSwitchGivesTheBuiltInSet) {
    environment_.set("QRV_SYSTEM_ICONS", "0");
    EXPECT_EQ(looked_up(cache_, file_icon_key("x.zip"), 16), IconState::no_icon);
    EXPECT_EQ(painted(cache_, file_icon_key("x.zip"), 16), "bytes://qrv/file-icon/tango/16/package-x-generic.png");
}

TEST_F(FileIconDrawing, InARightToLeftFrameTheSquareIsMirrored) {
    const auto square_drawn = [this] {
        clear();
        // The scope gives the frame a start of 0 and a width of 200; whether it mirrors depends on
        // the language set before the call.
        const widgets::MirrorScope frame(0, 200);
        draw_file_icon(painter(), {Kind::folder, std::nullopt}, 10, 5, 16);
        // An empty record yields a default rectangle, so a missing icon fails the comparison
        // instead of reading past the end.
        return record().empty() ? widgets::Rect{} : record().back().rect;
    };
    i18n::set_ui_language("en");
    EXPECT_EQ(square_drawn(), (widgets::Rect{10, 5, 26, 21}));
    i18n::set_ui_language("fa");
    // Mirrored in 200: 200 - (10 + 16) = 174 and 200 - 10 = 190. The vertical edges 5 and 21 do
    // not change.
    EXPECT_EQ(square_drawn(), (widgets::Rect{174, 5, 190, 21}));
    // The language is shared by the process, so it is set back for the tests that follow.
    i18n::set_ui_language("en");
}

}  // namespace
}  // namespace harvel::ui::fileicons
