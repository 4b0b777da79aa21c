// The window frames under openbox on an Xvfb of the test's own, with a
// strut window keeping the bottom 40 pixels so the work area is smaller
// than the screen: what xprop shows of owned dialogs and popups, a drawn
// caption that drags, resizes, maximises and closes by xdotool, a popup
// that leaves the focus where it was, the covered test with xlogo, and a
// minimise without a tray. Skipped, saying why, without Xvfb or openbox.
// Leaves frames.png and frames_maximised.png in the working folder.

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "ui/host/desktop/caption_less.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/desktop/window_looks.h"
#include "ui/host/window/main_window.h"
#include "ui/host/window_host.h"
#include "ui/testing/xvfb_rig.h"
#include "ui/theme/theme.h"

namespace harvel::ui::host {
namespace {

using namespace std::chrono_literals;
using harvel::ui::testing::XvfbRig;
using Clock = std::chrono::steady_clock;

// These three repeat numbers written out in SetUpTestSuite: the screen "1600x1000x24" and the work
// area 1600 by 960, which is 1000 less the strut's 40. Change them together.
constexpr int screen_width = 1600;
constexpr int screen_height = 1000;
constexpr int strut = 40;
constexpr WindowId dialog_id = 1;
constexpr WindowId popup_id = 2;

// Polls every 50 ms until the condition holds or the limit has passed. The condition runs many
// times, so callers let it write its latest reading to an outer variable and print that when the
// check fails. A condition that itself blocks can overrun the limit.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 30s) {
    for (auto until = Clock::now() + limit; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
        if (condition()) return true;
    }
    // One last look after the deadline: what came true during the final sleep still counts, and a
    // limit of zero still checks once.
    return condition();
}

// The -1 values stand for what could not be read. Equality covers viewable too, so an unmapped
// window of the right size does not match.
struct Geometry {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    bool viewable = false;
    bool operator==(const Geometry&) const = default;
};

// Gives failure messages in X's own form, such as 640x400+200+150.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y << (g.viewable ? "" : " (not viewable)");
}

// Finds "name:", blanks and a whole number in a tool's output: "Width: 640" gives 640, and -1 when
// there is no such field. The name goes into the pattern as it stands, so it must hold no
// characters special to a regex.
int field(const std::string& text, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(name + R"(:\s+(-?\d+))"))) return -1;
    return std::stoi(m[1]);
}

// What a dialog frame does with the theme's caption choice: the window
// manager's caption for "system", else its own.
void frame_dialog(const std::string& title, const theme::Theme& theme, double scale) {
    // Larger than the 280 by 180 the dialogs are opened with, so seeing 300 by 200 from outside
    // proves that the styling took effect.
    const win32::InnerSize size{.width = 300, .height = 200};
    if (theme.controls.caption == 0) {
        win32::style_dialog_window(win32::find_own_window(title), size, true, scale);
    } else {
        win32::with_window(win32::find_own_window(title), size, scale);
    }
}

// A caption drawn 30 points high with the icon at its left and a close
// button at its right, and its layout for the hit test.
void draw_caption(Ui& ui, GLFWwindow* window) {
    // Drawing is in points but the hit test takes pixels, so each edge of the layout goes through
    // px. At 1.5 pixels per point the 30 point caption is 45 pixels high.
    const float ppp = ui.window().pixels_per_point;
    // Read anew in each frame, so the close button and its hit area stay at the right edge while
    // the window is resized.
    const float width = ui.window().width;
    ImDrawList& paint = ui.painter();
    paint.AddRectFilled(ImVec2(0, 0), ImVec2(width, 30), IM_COL32(32, 48, 96, 255));
    paint.AddRectFilled(ImVec2(6, 6), ImVec2(24, 24), IM_COL32(240, 160, 32, 255));
    paint.AddRectFilled(ImVec2(width - 46, 0), ImVec2(width, 30), IM_COL32(196, 43, 28, 255));
    paint.AddRectFilled(ImVec2(0, 30), ImVec2(width, ui.window().height), IM_COL32(236, 236, 236, 255));
    auto px = [ppp](float points) { return static_cast<std::int32_t>(std::lround(points * ppp)); };
    win32::set_caption_layout(window, {.interactive = {{px(width - 46), 0, px(width), px(30)}},
                                       .max_button = std::nullopt,
                                       .system_icon = {px(6), px(6), px(24), px(24)},
                                       .caption_height = px(30)});
}

// The X server, openbox and the strut window are shared by a whole suite; the host is opened anew
// for each test. A test opens its main window and calls run_scene, whose script acts as the user
// from a second thread and reads results back through the X tools or on_window_thread.
class WindowFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new harvel::testing::TempFolder();
        // The last argument asks for the window manager; the test without one passes false.
        auto started = XvfbRig::start(folder_->path(), "1600x1000x24", true);
        if (!started) {
            // rig_ stays null on this path, and SetUp reads the reason from no_display_.
            no_display_ = new harvel::testing::DisplayFailure(started.error());
            return;
        }
        rig_ = started->release();
        auto python = harvel::testing::find_program("python3");
        if (python) {
            // The child's output goes to strut.log, which the failure text below quotes.
            auto dock = harvel::testing::ChildProcess::spawn({python->string(), HARVEL_STRUT_WINDOW},
                                                             folder_->path() / "strut.log");
            if (dock) strut_ = new harvel::testing::ChildProcess(std::move(*dock));
        }
        // Starting the process is not enough: openbox has to take the strut into account first.
        // Without a strut window the wait is left out.
        const bool shrunk = strut_ && eventually([] {
            return rig_->run({"xprop", "-root", "_NET_WORKAREA"}).output.find("0, 0, 1600, 960") != std::string::npos;
        });
        // Without python3-xlib the strut window cannot run: skipped; with it,
        // a work area that does not shrink is a fault.
        if (!shrunk)
            no_display_ = new harvel::testing::DisplayFailure{
                strut_ == nullptr || !strut_->running(),
                "the strut window did not shrink the work area (it needs python3-xlib); its output: " +
                    harvel::testing::read_file(folder_->path() / "strut.log")};
    }
    static void TearDownTestSuite() {
        // The strut window is a client of the rig's server, and both keep files in the folder, so
        // they go in the reverse of the order they were made.
        delete strut_;
        delete rig_;
        delete folder_;
        delete no_display_;
        // DialogForms inherits these statics and gtest runs the set-up again for it. A stale
        // no_display_ would skip that suite, and a stale strut_ would dangle.
        strut_ = nullptr;
        rig_ = nullptr;
        folder_ = nullptr;
        no_display_ = nullptr;
    }
    void SetUp() override {
        // Whenever rig_ is null the set-up has filled no_display_, so the dereference holds.
        if (!rig_ || no_display_) HARVEL_WITHOUT_DISPLAY(*no_display_);
        auto opened = WindowHost::open();
        ASSERT_TRUE(opened) << opened.error().user_text();
        host = std::move(*opened);
    }

    // Starts from the app's own viewport, so a test changes no more than the title, the size and
    // what it sets afterwards.
    static WindowDescription described(std::string title, double width, double height) {
        WindowDescription description = app_viewport();
        description.title = std::move(title);
        description.inner_size = Size{width, height};
        return description;
    }

    ::testing::AssertionResult open(const WindowDescription& main) {
        auto opened = host->open_main(main, 1);
        if (opened) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << opened.error().user_text();
    }

    const XvfbRig& rig() const { return *rig_; }
    const std::filesystem::path& folder() const { return folder_->path(); }

    // The properties the frames set (and the window manager's extents).
    std::string xprop(const std::string& id) const {
        return rig().run({"xprop", "-id", id, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                          "_GTK_THEME_VARIANT", "WM_HINTS", "WM_NORMAL_HINTS", "WM_STATE", "_NET_FRAME_EXTENTS",
                          "_MOTIF_WM_HINTS", "_NET_WM_USER_TIME", "_QRV_POPUP"})
            .output;
    }

    // The first visible window with exactly this title, as xdotool gives it.
    std::string window_named(const std::string& title) const {
        // The title is put into an anchored regex, so "Note" does not match "Note 2", and a title
        // must hold no special characters. If nothing shows up in 30 seconds the id comes back
        // empty, which callers assert on. The id is decimal.
        std::string id;
        eventually([&] {
            auto found = rig().run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
            std::istringstream lines(found.output);
            std::getline(lines, id);
            return found.code == 0 && !id.empty();
        });
        return id;
    }

    // If the window is gone the fields are missing from the output, and the result is all -1 and
    // not viewable instead of an error.
    Geometry geometry(const std::string& id) const {
        const std::string info = rig().run({"xwininfo", "-id", id}).output;
        return {.x = field(info, "Absolute upper-left X"),
                .y = field(info, "Absolute upper-left Y"),
                .width = field(info, "Width"),
                .height = field(info, "Height"),
                .viewable = info.find("IsViewable") != std::string::npos};
    }

    // xprop prints ids in hex and xdotool in decimal, so the id is converted to compare equal with
    // window_named: 0x200007 becomes "2097159". Empty if the property names no window.
    std::string active_window() const {
        const std::string root = rig().run({"xprop", "-root", "_NET_ACTIVE_WINDOW"}).output;
        std::smatch m;
        if (!std::regex_search(root, m, std::regex(R"(window id # (0x[0-9a-f]+))"))) return {};
        return std::to_string(std::stoul(m[1], nullptr, 16));
    }

    // The exit code is dropped. Tests judge a command by its effect on the windows.
    void xdotool(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "xdotool");
        rig().run(std::move(arguments));
    }

    // Runs `work` on the window thread at its next frame and gives its result.
    template <typename Work>
    auto on_window_thread(Work work) -> decltype(work()) {
        // The queue holds a reference to this local task, so the function must not return before
        // the task has run. Call it from the script's thread: on the window thread it would wait
        // for a frame that cannot come while it waits.
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        {
            std::lock_guard lock(tasks_mutex_);
            tasks_.emplace_back([&task] { task(); });
        }
        // An idle host may have no reason to draw; the request brings on the frame whose logic
        // step empties the queue.
        host->wake_signal()->request_frame();
        if (result.wait_for(30s) != std::future_status::ready) {
            ADD_FAILURE() << "the window thread did not run the task";
            std::abort();  // the task refers to this frame: it cannot be left behind
        }
        return result.get();
    }

    // The host's loop runs the frames while `script` drives the X server
    // like a user, until it returns.
    void run_scene(FrameBody update, std::function<void()> script, std::function<void()> close_asked = {}) {
        // Control is split here: the host's loop stays on the test's thread while the script runs
        // on its own. A failed ASSERT in a script returns from the script alone, so done is still
        // set and the loop still ends.
        std::atomic<bool> done{false};
        std::thread user([&] {
            script();
            done = true;
            // Without this wake an idle loop might not get round to asking keep_running again.
            host->wake_signal()->request_frame();
        });
        auto drain = [this] {
            std::deque<std::function<void()>> now;
            {
                // The queue is swapped out under the lock and run without it, so the script's
                // thread is not held up by running tasks.
                std::lock_guard lock(tasks_mutex_);
                now.swap(tasks_);
            }
            for (auto& task : now) task();
        };
        auto ran = host->run({.logic = drain,
                              .update = std::move(update),
                              .close_asked = std::move(close_asked),
                              .keep_running = [&] { return !done.load(); },
                              .after_draw = {},
                              .card_reset = {}});
        // The script uses locals of this function and of the test, so it has to finish before
        // either returns, even if run gave up early.
        user.join();
        EXPECT_TRUE(ran) << (ran ? "" : ran.error().user_text());
    }

    std::unique_ptr<WindowHost> host;

private:
    static inline harvel::testing::TempFolder* folder_ = nullptr;
    static inline XvfbRig* rig_ = nullptr;
    static inline harvel::testing::ChildProcess* strut_ = nullptr;
    static inline harvel::testing::DisplayFailure* no_display_ = nullptr;
    // Guards tasks_, which the script's thread fills and the window thread empties.
    std::mutex tasks_mutex_;
    std::deque<std::function<void()>> tasks_;
};

struct DialogCase {
    const char* name;
    std::uint8_t caption;  // the theme's caption control: 0 system, 1 metro
};

// gtest finds this by its name and shows "classic" or "metro" in place of the raw bytes.
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

class DialogForms : public WindowFrames, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogForms, OwnedFixedWithoutTaskbarButtonInTheThemesVariant) {
    theme::Theme theme = theme::classic_theme();
    // Only the caption control differs between the two runs; the rest is the classic theme in
    // both.
    theme.controls.caption = GetParam().caption;
    ASSERT_TRUE(open(described("Owner", 500, 400)));
    run_scene(
        [&](Ui& ui) {
            WindowDescription dialog = described("Options", 280, 180);
            // Ownership is what the script later reads back as WM_TRANSIENT_FOR.
            dialog.owner = main_window_id;
            ui.show_window(dialog_id, dialog, [&](Ui& inner) {
                frame_dialog("Options", theme, inner.window().pixels_per_point);
            });
        },
        [&] {
            const std::string owner = window_named("Owner");
            const std::string id = window_named("Options");
            ASSERT_FALSE(id.empty());
            std::string props;
            // The size hints arrive some time after the window is visible, so the wait is for
            // them. props keeps the last reading, and the checks below all look at that one
            // snapshot.
            const bool sized = eventually([&] {
                props = xprop(id);
                return props.find("program specified maximum size: 300 by 200") != std::string::npos;
            });
            EXPECT_TRUE(sized) << props;
            EXPECT_NE(props.find("program specified minimum size: 300 by 200"), std::string::npos) << props;
            EXPECT_EQ(geometry(id).width, 300);
            EXPECT_EQ(geometry(id).height, 200);
            std::smatch m;
            const bool decorated = GetParam().caption == 0;
            ASSERT_TRUE(std::regex_search(props, m, std::regex(R"(WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+))")))
                << props;
            // The same change from hex to decimal as in active_window, since owner came from
            // xdotool.
            EXPECT_EQ(std::to_string(std::stoul(m[1], nullptr, 16)), owner);
            EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << props;
            EXPECT_NE(props.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << props;
            if (decorated) {
                EXPECT_NE(props.find("_GTK_THEME_VARIANT(UTF8_STRING) = \"light\""), std::string::npos) << props;
                // openbox's caption stands above it
                ASSERT_TRUE(std::regex_search(props, m, std::regex(R"(_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+))")))
                    << props;
                // The extents are left, right, top and bottom, so the third number is the
                // caption's height. More than 10 pixels can't be a mere border.
                EXPECT_GT(std::stoi(m[3]), 10) << props;
            } else {
                EXPECT_NE(props.find("_MOTIF_WM_HINTS"), std::string::npos) << props;
                ASSERT_TRUE(std::regex_search(props, m, std::regex(R"(_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+))")))
                    << props;
                // One pixel is let through for a thin border; a caption would be far higher.
                EXPECT_LE(std::stoi(m[3]), 1) << "no caption of openbox's: " << props;
            }
            // A dialog must be able to take the focus, the reverse of what the popup test asks.
            EXPECT_EQ(props.find("Client accepts input or input focus: False"), std::string::npos) << props;
        });
}

// The last argument names the runs, so a failure reads as Captions/…/classic or /metro.
INSTANTIATE_TEST_SUITE_P(Captions, DialogForms,
                         ::testing::Values(DialogCase{"classic", 0}, DialogCase{"metro", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// One window goes through all the steps in turn, and each step takes its coordinates from the
// geometry the one before left. A failure early on can therefore bring others after it.
TEST_F(WindowFrames, DrawnCaptionDragsResizesMaximisesAndCloses) {
    const std::string title = main_window_title();
    WindowDescription main = described(title, 640, 400);
    main.position = Position{200, 150};
    ASSERT_TRUE(open(main));
    std::atomic<bool> closed{false};
    run_scene(
        [&](Ui& ui) {
            // Asked for in each frame, and the caption is drawn once the window has been found.
            auto [found, window] = win32::set_main_caption_less(title, true);
            if (found) draw_caption(ui, window);
            WindowDescription dialog = described("Options", 280, 180);
            dialog.owner = main_window_id;
            // After the drag the main window starts at 350,250 and overlaps this dialog, so their
            // stacking matters. The caption row and the corner near 988,648 remain free for the
            // pointer.
            dialog.position = Position{900, 300};
            ui.show_window(dialog_id, dialog, [&](Ui& inner) {
                frame_dialog("Options", theme::classic_theme(), inner.window().pixels_per_point);
                inner.painter().AddRectFilled(ImVec2(0, 0), ImVec2(300, 200), IM_COL32(250, 250, 250, 255));
            });
        },
        [&] {
            const std::string id = window_named(title);
            ASSERT_FALSE(id.empty());
            const std::string options = window_named("Options");
            Geometry start;
            // The window can be visible before it has its final size, and start is the base of all
            // the sums below.
            ASSERT_TRUE(eventually([&] {
                start = geometry(id);
                return start.viewable && start.width == 640 && !xprop(id).empty();
            })) << start;
            EXPECT_NE(xprop(id).find("_MOTIF_WM_HINTS"), std::string::npos) << "no decoration of openbox's";

            // Drag by the caption: the window follows the pointer.
            const int grab_x = start.x + 200;
            const int grab_y = start.y + 15;
            xdotool({"mousemove", std::to_string(grab_x), std::to_string(grab_y)});
            xdotool({"mousedown", "1"});
            Geometry moved;
            // The pointer is moved again in each round, because the first motion may come before
            // the window manager has taken over the drag.
            const bool follows = eventually([&] {
                // A move to where the pointer is already makes no motion: step off and back.
                xdotool({"mousemove", std::to_string(grab_x + 151), std::to_string(grab_y + 100)});
                xdotool({"mousemove", std::to_string(grab_x + 150), std::to_string(grab_y + 100)});
                moved = geometry(id);
                return moved.x == start.x + 150 && moved.y == start.y + 100;
            });
            xdotool({"mouseup", "1"});
            EXPECT_TRUE(follows) << "from " << start << " to " << moved;
            // A grab taken for an edge would have changed the width.
            EXPECT_EQ(moved.width, 640);

            // The bottom-right edge sizes it.
            const int edge_x = moved.x + moved.width - 2;
            const int edge_y = moved.y + moved.height - 2;
            xdotool({"mousemove", std::to_string(edge_x), std::to_string(edge_y)});
            xdotool({"mousedown", "1"});
            Geometry sized;
            const bool grows = eventually([&] {
                xdotool({"mousemove", std::to_string(edge_x + 121), std::to_string(edge_y + 80)});
                xdotool({"mousemove", std::to_string(edge_x + 120), std::to_string(edge_y + 80)});
                sized = geometry(id);
                // The pull asks for 760 by 480; ten pixels less either way is accepted.
                return sized.width >= 750 && sized.height >= 470;
            });
            xdotool({"mouseup", "1"});
            EXPECT_TRUE(grows) << "from " << moved << " to " << sized;
            // Sizing from the bottom right must leave the top left corner where it was.
            EXPECT_EQ(sized.x, moved.x);
            EXPECT_EQ(sized.y, moved.y);
            // The owned dialog stands above its owner.
            EXPECT_TRUE(eventually([&] {
                // The property lists windows from the bottom up, so the one found later in the
                // text stands higher.
                const std::string stacking = rig().run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).output;
                std::ostringstream main_hex;
                std::ostringstream dialog_hex;
                // The ids are decimal from xdotool, but xprop lists them in hex.
                main_hex << std::hex << "0x" << std::stoul(id);
                dialog_hex << std::hex << "0x" << std::stoul(options);
                const auto main_at = stacking.find(main_hex.str());
                const auto dialog_at = stacking.find(dialog_hex.str());
                return main_at != std::string::npos && dialog_at != std::string::npos && dialog_at > main_at;
            })) << rig().run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).output;
            std::this_thread::sleep_for(300ms);  // the frame drawn at the new size
            // The picture is for people to look at. Its failure is ignored, so the test still runs
            // where import is not installed.
            eventually([&] { return rig().run({"import", "-window", "root", "frames.png"}).code == 0; }, 5s);

            // A double click on the caption maximises to the work area, strut excluded; another restores.
            const Geometry before = geometry(id);
            // 300 across and 12 down lies on the bare caption, clear of the icon and the close
            // button.
            xdotool({"mousemove", std::to_string(before.x + 300), std::to_string(before.y + 12)});
            xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
            // The whole geometry is compared: 1600 by 960 at 0,0. A window that covered the strut
            // would be 1000 high and fail.
            const Geometry work{.x = 0, .y = 0, .width = screen_width, .height = screen_height - strut, .viewable = true};
            Geometry maximised;
            EXPECT_TRUE(eventually([&] { return (maximised = geometry(id)) == work; })) << maximised;
            std::this_thread::sleep_for(300ms);  // the frame drawn at the new size
            rig().run({"import", "-window", "root", "frames_maximised.png"});
            // The maximised window starts at 0,0, so screen and window coordinates are the same
            // here.
            xdotool({"mousemove", "400", "12"});
            xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
            Geometry restored;
            EXPECT_TRUE(eventually([&] { return (restored = geometry(id)).width == before.width; })) << restored;

            // A double click on the icon closes.
            restored = geometry(id);
            // The icon spans 6 to 24 both ways, so 12,12 is inside it.
            xdotool({"mousemove", std::to_string(restored.x + 12), std::to_string(restored.y + 12)});
            xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
            // closed is set by the close_asked callback on the window thread. The callback does
            // not end the loop; the script's return does.
            EXPECT_TRUE(eventually([&] { return closed.load(); }));
        },
        [&] { closed = true; });
}

// A plain window is first made the active one, then a popup is mapped over it. The focus must stay
// put, by the window manager's account and by where typed letters arrive.
TEST_F(WindowFrames, PopupLeavesTheFocusOnTheFieldsWindow) {
    ASSERT_TRUE(open(described("Field", 500, 300)));
    std::atomic<bool> popup_wanted{false};
    std::atomic<bool> made_popup{false};
    // The frame thread appends to typed and the script compares it, so both hold this lock; the
    // two flags are atomic for the same reason.
    std::mutex typed_mutex;
    std::u32string typed;
    run_scene(
        [&](Ui& ui) {
            // Events are gathered before the early return below, so the typing is recorded whether
            // or not the popup is up.
            for (const WindowEvent& event : ui.input().events) {
                if (const auto* text = std::get_if<TextEvent>(&event)) {
                    std::lock_guard lock(typed_mutex);
                    typed += text->code_point;
                }
            }
            if (!popup_wanted) return;
            WindowDescription menu = described("Menu", 160, 120);
            menu.position = Position{150, 150};  // a window that would take the focus, made a popup
            ui.show_window(popup_id, menu, [&](Ui& inner) {
                // Before its first map: the window manager reads it then.
                if (win32::make_popup(win32::find_own_window("Menu"), false)) made_popup = true;
                inner.painter().AddRectFilled(ImVec2(0, 0), ImVec2(160, 120), IM_COL32(255, 255, 255, 255));
            });
        },
        [&] {
            const std::string field = window_named("Field");
            ASSERT_FALSE(field.empty());
            xdotool({"windowactivate", "--sync", field});
            ASSERT_TRUE(eventually([&] { return active_window() == field; }));
            popup_wanted = true;
            // Setting the flag draws nothing by itself; the update has to run to make the popup.
            host->wake_signal()->request_frame();
            const std::string menu = window_named("Menu");
            ASSERT_FALSE(menu.empty());
            // Already true here: the call that sets it comes before the first map, and
            // window_named waits for a visible window.
            EXPECT_TRUE(made_popup);
            EXPECT_TRUE(eventually([&] { return geometry(menu).viewable; }));
            // A window manager may move the focus a little after the map, so the check is repeated
            // for about a second.
            for (int look = 0; look < 10; ++look) {
                EXPECT_EQ(active_window(), field) << "look " << look;
                std::this_thread::sleep_for(100ms);
            }
            const std::string props = xprop(menu);
            EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_POPUP_MENU"), std::string::npos) << props;
            for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"})
                EXPECT_NE(props.find(state), std::string::npos) << state << "\n" << props;
            EXPECT_NE(props.find("Client accepts input or input focus: False"), std::string::npos) << props;
            // A user time of 0 is the standard way to ask the window manager not to focus a window
            // when it is mapped.
            EXPECT_NE(props.find("_NET_WM_USER_TIME(CARDINAL) = 0"), std::string::npos) << props;
            EXPECT_NE(props.find("_QRV_POPUP(CARDINAL) = 1"), std::string::npos) << props;
            // The update calls make_popup in every frame as well. It reports true just for the
            // call that made the change, so later frames do no work twice.
            EXPECT_FALSE(on_window_thread([] { return win32::make_popup(win32::find_own_window("Menu"), false); })) << "made once";
            // Typing still reaches the field's window.
            xdotool({"type", "--delay", "30", "ok"});
            // An exact match, so a lost, doubled or stray letter fails it.
            EXPECT_TRUE(eventually([&] {
                std::lock_guard lock(typed_mutex);
                return typed == U"ok";
            }));
        });
}

TEST_F(WindowFrames, ShownAndRaisedWithoutTakingTheFocus) {
    ASSERT_TRUE(open(described("Front", 400, 300)));
    std::atomic<bool> note_wanted{false};
    run_scene(
        [&](Ui& ui) {
            if (!note_wanted) return;
            WindowDescription note = described("Note", 200, 100);
            note.visible = false;  // shown by the caller, without the focus
            note.position = Position{600, 200};
            ui.show_window(dialog_id, note, [](Ui&) {});
        },
        [&] {
            const std::string front = window_named("Front");
            ASSERT_FALSE(front.empty());
            xdotool({"windowactivate", "--sync", front});
            ASSERT_TRUE(eventually([&] { return active_window() == front; }));
            // Three answers are told apart: not_raised for a window that is already active, absent
            // for a title no window has, and absent again below for one that exists but is hidden.
            EXPECT_EQ(on_window_thread([] { return win32::raise_without_activating(win32::find_own_window("Front")); }), win32::Raise::not_raised)
                << "the active window";
            EXPECT_EQ(on_window_thread([] { return win32::raise_without_activating(win32::find_own_window("Nobody")); }), win32::Raise::absent);

            // No frame is requested here, because each poll below goes through on_window_thread,
            // which asks for one, and the update then creates the window.
            note_wanted = true;
            EXPECT_TRUE(eventually([&] { return on_window_thread([] { return win32::is_hidden(win32::find_own_window("Note")); }); }));
            EXPECT_EQ(on_window_thread([] { return win32::raise_without_activating(win32::find_own_window("Note")); }), win32::Raise::absent)
                << "a hidden window";
            // Run on the window thread like the other window calls in these scripts.
            on_window_thread([] {
                win32::show_without_activating(win32::find_own_window("Note"));
                return true;
            });
            // The search takes visible windows alone, so finding the note shows that it was
            // mapped.
            const std::string note = window_named("Note");
            ASSERT_FALSE(note.empty());
            EXPECT_TRUE(eventually([&] { return geometry(note).viewable; }));
            EXPECT_FALSE(on_window_thread([] { return win32::is_hidden(win32::find_own_window("Note")); }));
            // As with the popup, the focus is watched for a while, here about half a second.
            for (int look = 0; look < 5; ++look) {
                EXPECT_EQ(active_window(), front) << "look " << look;
                std::this_thread::sleep_for(100ms);
            }

            // The variant follows the theme's darkness, written when it changes.
            on_window_thread([] { return win32::set_dark_title_bar("Front", true); });
            // The light variant is checked after the dark one, so the second write has to replace
            // the first.
            EXPECT_TRUE(eventually([&] { return xprop(front).find("_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\"") != std::string::npos; }));
            on_window_thread([] { return win32::set_dark_title_bar("Front", false); });
            EXPECT_TRUE(eventually([&] { return xprop(front).find("_GTK_THEME_VARIANT(UTF8_STRING) = \"light\"") != std::string::npos; }));
            // A title without a window is reported as false.
            EXPECT_FALSE(on_window_thread([] { return win32::set_dark_title_bar("Nobody", true); }));
        });
}

// The answers are 1 for uncovered, 0 for covered and, in the next test, 2 for unknown. The window
// spans 100 to 500 across and 100 to 400 down, so xlogo at 200,200 with 200 by 200 lies on it, and
// at 900,500 it is well clear.
TEST_F(WindowFrames, CoveredByAnotherProgramsWindowOnlyWhileItOverlaps) {
    WindowDescription main = described("Covered", 400, 300);
    main.position = Position{100, 100};
    ASSERT_TRUE(open(main));
    const auto xlogo_program = harvel::testing::find_program("xlogo");
    if (!xlogo_program) GTEST_SKIP() << "xlogo (x11-apps) is not installed";
    run_scene([](Ui&) {},
              [&] {
                  const std::string id = window_named("Covered");
                  ASSERT_FALSE(id.empty());
                  // The uncovered answer is established first, so the later 0 can be put down to
                  // xlogo.
                  EXPECT_TRUE(eventually([&] { return on_window_thread([] { return win32::main_window_covered(); }) == 1; }));
                  auto xlogo = harvel::testing::ChildProcess::spawn(
                      {xlogo_program->string(), "-geometry", "200x200+200+200"}, folder() / "xlogo.log");
                  ASSERT_TRUE(xlogo) << xlogo.error();
                  const std::string logo = window_named("xlogo");
                  ASSERT_FALSE(logo.empty());
                  // Holds the latest answer for the failure message, where -1 means that none was
                  // read.
                  int covered = -1;
                  EXPECT_TRUE(eventually([&] { return (covered = on_window_thread([] { return win32::main_window_covered(); })) == 0; }))
                      << covered;
                  xdotool({"windowmove", "--sync", logo, "900", "500"});
                  EXPECT_TRUE(eventually([&] { return (covered = on_window_thread([] { return win32::main_window_covered(); })) == 1; }))
                      << covered;
              });
}

TEST_F(WindowFrames, CoveredIsUnknownWithoutAWindowManager) {
    // The host belongs to the suite's display, so it is closed before a second server takes over.
    host.reset();
    // Starting another rig changes DISPLAY for the process, so the old value is kept to point
    // later tests at the suite's server again.
    const std::string display = std::getenv("DISPLAY");
    {
        harvel::testing::TempFolder bare_folder;
        // A server with no window manager: the third argument is false.
        auto bare = XvfbRig::start(bare_folder.path(), "800x600x24", false);
        if (!bare) {
            ::setenv("DISPLAY", display.c_str(), 1);
            HARVEL_WITHOUT_DISPLAY(bare.error());
        }
        auto opened = WindowHost::open();
        ASSERT_TRUE(opened) << opened.error().user_text();
        host = std::move(*opened);
        ASSERT_TRUE(open(described("Alone", 300, 200)));
        int covered = -1;
        // covered is written by the script's thread and read after run_scene, which has joined
        // that thread by then.
        run_scene([](Ui&) {}, [&] {
            std::this_thread::sleep_for(200ms);
            covered = on_window_thread([] { return win32::main_window_covered(); });
        });
        EXPECT_EQ(covered, 2);
        // The host has to go before the block ends and takes the bare server with it.
        host.reset();
    }
    ::setenv("DISPLAY", display.c_str(), 1);
}

// Minimising must leave the window iconic, a state the window manager can undo, and not withdraw
// it. is_hidden therefore stays false, and activating the window makes it viewable again.
TEST_F(WindowFrames, MinimiseWithoutATrayIconifiesAndComesBack) {
    ASSERT_TRUE(open(described("Minimised", 400, 300)));
    run_scene([](Ui&) {},
              [&] {
                  const std::string id = window_named("Minimised");
                  ASSERT_FALSE(id.empty());
                  xdotool({"windowminimize", "--sync", id});
                  EXPECT_TRUE(eventually([&] { return xprop(id).find("window state: Iconic") != std::string::npos; }));
                  EXPECT_FALSE(on_window_thread([] { return win32::is_hidden(win32::find_own_window("Minimised")); })) << "iconified, not hidden";
                  xdotool({"windowactivate", "--sync", id});
                  EXPECT_TRUE(eventually([&] { return geometry(id).viewable; }));
              });
}

}  // namespace
}  // namespace harvel::ui::host
