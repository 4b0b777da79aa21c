// The clipboard against a real X server (Xvfb) and another client of it
// (xclip): texts both ways, large ones in pieces, the watch's offers, the
// guard's warning, Ctrl+B's two notices, and a process without a display.
// The X connection is the process's one, made at the first use: the run
// without a display is a second run of this program (--without-display).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/core/app.h"
#include "app/dialogs/batch_clipboard_answer.h"
#include "app/watch/clipboard_service.h"
#include "engine/async/runtime.h"
#include "ipc/request_channel.h"
#include "platform/clipboard/clipboard.h"
#include "platform/x11/x11_display_services.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "testing/xvfb_display.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace clip = platform::clipboard;
// The X server's own clipboard, as a program with windows has it.
const bool x11_services_installed = (platform::x11::install_x11_display_services(), true);

// Reached only when something is wrong.
constexpr auto peer_limit = std::chrono::seconds(30);
// Past one X request of Xvfb, so that xclip sends it in pieces (INCR).
constexpr std::size_t large_text_bytes = 6 * 1024 * 1024;

class Peers {
public:
    // xclip owns the clipboard with `bytes` of `type` until another owner
    // takes it; returns once the owner change has reached us.
    void own_with_xclip(const std::string& bytes, const char* type = "UTF8_STRING") {
        const fs::path input = folder_.write("input-" + std::to_string(owners_.size()), bytes);
        const std::uint64_t before = clip::sequence_number();
        auto owner = testing::ChildProcess::spawn(
            {xclip(), "-selection", "clipboard", "-quiet", "-t", type, "-i", input.string()},
            folder_.path() / "xclip.log");
        ASSERT_TRUE(owner) << owner.error();
        owners_.push_back(std::move(*owner));
        until([&] { return clip::sequence_number() != before; });
        ASSERT_NE(clip::sequence_number(), before) << testing::read_file(folder_.path() / "xclip.log");
    }
    // What xclip reads from the clipboard as text.
    std::string read_with_xclip() {
        const fs::path output = folder_.path() / ("output-" + std::to_string(reads_++));
        auto reader = testing::ChildProcess::spawn({xclip(), "-selection", "clipboard", "-o"}, output);
        if (!reader) return "(xclip did not start)";
        reader->wait_for_exit(std::chrono::duration_cast<std::chrono::milliseconds>(peer_limit));
        return testing::read_file(output);
    }
    template <typename Done>
    static void until(Done done) {
        const auto limit = std::chrono::steady_clock::now() + peer_limit;
        while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(10ms);
    }

private:
    static std::string xclip() { return testing::find_program("xclip").value_or("xclip").string(); }
    testing::TempFolder folder_;
    std::vector<testing::ChildProcess> owners_;
    int reads_ = 0;
};

TEST(X11Clipboard, ATextAnotherProgramCopiedIsRead) {
    Peers peers;
    const std::vector<std::string> texts = {
        "https://files.test/a b;c $(id) \"q\".zip",
        "\u06AF\u0632\u0627\u0631\u0634 caf\u00E9.txt",
        std::string(large_text_bytes, 'x') + "end",
    };
    for (const std::string& text : texts) {
        peers.own_with_xclip(text);
        const auto read = clip::read_text();
        ASSERT_TRUE(read) << text.substr(0, 40);
        EXPECT_EQ(read->size(), text.size());
        EXPECT_TRUE(*read == text) << text.substr(0, 40);
    }
    peers.own_with_xclip("\x89PNG\r\n", "image/png");
    EXPECT_EQ(clip::read_text(), std::nullopt);  // no text on the clipboard
}

TEST(X11Clipboard, ATextWeCopyIsWhatAnotherProgramReads) {
    Peers peers;
    const std::string text = "https://files.test/\u00FC;$(x) 'q'";
    const std::uint64_t before = clip::sequence_number();
    ASSERT_TRUE(clip::copy_text(text));
    EXPECT_EQ(peers.read_with_xclip(), text);
    EXPECT_EQ(clip::read_text(), text);
    Peers::until([&] { return clip::sequence_number() != before; });
    EXPECT_NE(clip::sequence_number(), before);  // our own copy is a change too
    peers.own_with_xclip("taken over");
    EXPECT_EQ(clip::read_text(), "taken over");
}

TEST(ClipboardWatch, OffersEachNewLinkOnceAndNeverTheTextThatWasThere) {
    Peers peers;
    const auto requests = std::make_shared<clipboard::ClipboardRequests>();
    std::thread service([requests] { clipboard::read_service(requests, [] { return clip::read_text(); }); });
    std::atomic<bool> watching{true};
    ResultSlot<std::string> offers;
    int wakes = 0;
    clipboard::ClipboardWatch watch(requests, [] { return clip::sequence_number(); }, watching, offers,
                                    [&wakes] { ++wakes; });

    peers.own_with_xclip("https://files.test/there-before.zip");
    watch.step();
    EXPECT_EQ(offers.take(), std::nullopt);

    const std::string link = "https://files.test/new.zip";
    const struct {
        std::string bytes;
        const char* type;
        std::optional<std::string> offer;
    } copies[] = {
        {"  " + link + "\n", "UTF8_STRING", link},  // offered trimmed
        {link, "UTF8_STRING", std::nullopt},        // the same link again
        {"\x89PNG\r\n", "image/png", std::nullopt},  // no text in between
        {link, "UTF8_STRING", link},                // the link after the picture
    };
    int offered = 0;
    for (const auto& copy : copies) {
        peers.own_with_xclip(copy.bytes, copy.type);
        watch.step();
        EXPECT_EQ(offers.take(), copy.offer) << copy.bytes;
        offered += copy.offer ? 1 : 0;
        watch.step();  // nothing changed since
        EXPECT_EQ(offers.take(), std::nullopt);
    }
    EXPECT_EQ(wakes, offered);

    // A large text: only its first MiB is looked at (and offered).
    const std::string large = link + " " + std::string(3u << 20, 'x');
    peers.own_with_xclip(large);
    watch.step();
    const auto cut = offers.take();
    ASSERT_TRUE(cut);
    EXPECT_LE(cut->size(), clipboard::watched_text_limit);
    EXPECT_TRUE(cut->starts_with(link + " x"));
    ++offered;
    EXPECT_EQ(wakes, offered);

    // Watching off and on again forgets: the link there now is not offered.
    watching = false;
    watch.step();
    watching = true;
    watch.step();
    EXPECT_EQ(offers.take(), std::nullopt);

    requests->stop();
    service.join();
}

// The process's own reader, as the window uses it: the window's wake is
// the first one given, a read made only for the watch wakes nothing, and
// the edit menu's read wakes the window once its answer is in.
TEST(MainWindowWake, OnlyAReadTheWindowAskedForWakesItOnceAnswered) {
    Peers peers;
    // The first wake given stays the process's: it outlives this test.
    static std::atomic<int> wakes{0};
    static std::atomic<int> later_wakes{0};
    clipboard::set_context(wake_calling([] { ++wakes; }));
    clipboard::set_context(wake_calling([] { ++later_wakes; }));
    const auto requests = clipboard::clipboard_requests();
    const auto answered = [&requests](std::uint64_t number) {
        Peers::until([&] { return requests->take_answer(number).has_value(); });
        return requests->take_answer(number);
    };

    peers.own_with_xclip("for the watch");
    EXPECT_EQ(answered(requests->ask(false)), clipboard::ClipboardText("for the watch"));

    peers.own_with_xclip("for the edit menu");
    EXPECT_EQ(answered(requests->ask(true)), clipboard::ClipboardText("for the edit menu"));
    Peers::until([&] { return wakes.load() >= 1; });

    // One more watch read: a wake of every read before it has been made.
    EXPECT_TRUE(answered(requests->ask(false)));
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_EQ(later_wakes.load(), 0);
}

// Ctrl+B ("Add batch download from clipboard") reads the clipboard off
// the window thread; a text with no links, and an empty one, each answer
// with their notice under the command's name.
TEST(BatchFromClipboard, NoTextAndNoLinksEachShowTheirNotice) {
    Peers peers;
    testing::TempFolder folder;
    engine::Runtime runtime{1};
    auto [sender, receiver] = ipc::make_request_channel();
    AppLinks links{runtime.executor(), std::make_shared<HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    links.list_path = folder.path() / "downloads.json";
    auto app = App::create(std::move(links), {});
    Command batch;
    batch.kind = CommandKind::BatchClipboard;
    const std::pair<std::string, std::string> cases[] = {
        {"words without a single address", "No download links were found in the clipboard."},
        {"", "The clipboard holds no text."},
    };
    for (const auto& [copied, notice] : cases) {
        SCOPED_TRACE(copied);
        peers.own_with_xclip(copied);
        app->message.reset();
        app->execute_command(batch, {});
        Peers::until([&] {
            take_batch_clipboard_answer(*app);
            return app->message.has_value();
        });
        ASSERT_TRUE(app->message);
        EXPECT_EQ(app->message->title, "Add batch download from clipboard");
        EXPECT_EQ(app->message->text.value_or("").rfind(notice, 0), 0u) << app->message->text.value_or("");
        EXPECT_FALSE(app->batch_clipboard_read);
    }
}

TEST(ClipboardGuard, HeldElsewhereANoticeInTheLogAndNothingReadOrCopied) {
    const clip::Guard held = clip::lock();
    ASSERT_TRUE(held);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(clip::read_text(), std::nullopt);
    EXPECT_FALSE(clip::copy_text("text"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string warning = "clipboard: still in use elsewhere in Harvel, not read or written";
    const auto first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(warning, first + 1), std::string::npos) << log;
}

TEST(WithoutDisplay, NothingIsReadOrCopiedAndOneLineSaysWhy) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(clip::read_text(), std::nullopt);
    EXPECT_FALSE(clip::copy_text("text"));
    EXPECT_EQ(clip::sequence_number(), 0u);
    EXPECT_EQ(clip::read_text(), std::nullopt);
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string line = "clipboard: no X display to reach it on";
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace harvel::app

int main(int argc, char** argv) {
    const bool without_display = argc > 1 && std::strcmp(argv[argc - 1], "--without-display") == 0;
    if (without_display) --argc;
    ::testing::InitGoogleTest(&argc, argv);
    if (without_display) {
        ::unsetenv("DISPLAY");
        GTEST_FLAG_SET(filter, "WithoutDisplay.*");
        return RUN_ALL_TESTS();
    }
    const harvel::testing::TempFolder folder;
    const auto display = harvel::testing::XvfbDisplay::start(folder.path() / "xvfb.log");
    if (!display) {
        std::fprintf(stderr, "no display: %s\n", display.error().text.c_str());
        return 1;
    }
    // The tests run in a child that ends while the server still runs: the
    // process's X connection lives to its end, as in the program, and never
    // sees the server go first.
    const pid_t tests = ::fork();
    if (tests == 0) {
        ::setenv("DISPLAY", display->name().c_str(), 1);
        GTEST_FLAG_SET(filter, "-WithoutDisplay.*");
        const int result = RUN_ALL_TESTS();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (tests < 0 || ::waitpid(tests, &status, 0) != tests) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
