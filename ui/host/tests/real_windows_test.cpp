// Real windows on an Xvfb of the test's own (openbox on it, for focus),
// through the host: what the renderer puts on screen, where typed text
// goes with two windows, how fast a wake draws, how little an idle
// window does and when it keeps its last frame. Skipped, saying why, without Xvfb or openbox. Each test
// leaves its picture as PNG in the working folder.

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "testing/temp_folder.h"
#include "ui/host/window/x11_window.h"
#include "ui/host/window_host.h"
#include "ui/testing/xvfb_rig.h"

namespace harvel::ui::host {
namespace {

using namespace std::chrono_literals;
using harvel::ui::testing::Pixels;
using harvel::ui::testing::XvfbRig;
using Clock = std::chrono::steady_clock;

// Drives a real WindowHost on a private X display and checks pixels, input routing and frame
// pacing. One display and one folder serve the whole suite, while each test gets a host of its own
// and opens its main window itself. Drawing tests mostly go through one_frame, which ends the loop
// once a framebuffer has been read. Input and pacing tests run the host on the test's thread and
// play the user from a second one, which has to set done and wake the loop, or the run would never
// end.
class RealWindows : public ::testing::Test {
protected:
    // Runs once before the first test and without an instance, hence the static members. When the
    // display does not start, rig_ stays null and the reason is kept in no_display_ for every
    // SetUp to report.
    static void SetUpTestSuite() {
        folder_ = new harvel::testing::TempFolder();
        auto started = XvfbRig::start(folder_->path(), "1280x1024x24", true);
        if (started) {
            // release() gives up the smart pointer's ownership, so from here on TearDownTestSuite
            // has to delete the rig.
            rig_ = started->release();
        } else {
            no_display_ = new harvel::testing::DisplayFailure(started.error());
        }
    }
    static void TearDownTestSuite() {
        // The rig goes before the folder it was started with. One of rig_ and no_display_ is null
        // here, which delete accepts.
        delete rig_;
        delete folder_;
        delete no_display_;
        // Back to null, so that a repeated run of the suite whose display fails does not find the
        // old rig in SetUp.
        rig_ = nullptr;
        folder_ = nullptr;
        no_display_ = nullptr;
    }
    void SetUp() override {
        // no_display_ can be dereferenced here: SetUpTestSuite sets it exactly when it leaves rig_
        // null. The check stands before the host is opened, which needs the display.
        if (!rig_) HARVEL_WITHOUT_DISPLAY(*no_display_);
        auto opened = WindowHost::open();
        ASSERT_TRUE(opened) << opened.error().user_text();
        host = std::move(*opened);
    }

    // Takes the settings of app_viewport() and replaces the title and inner size alone. The titles
    // matter beyond looks, since the input tests find their windows by them.
    static WindowDescription described(std::string title, double width, double height) {
        WindowDescription description = app_viewport();
        description.title = std::move(title);
        description.inner_size = Size{width, height};
        return description;
    }

    // One frame of `body` over `background`: the main window's pixels.
    Pixels one_frame(const ClearColour& background, FrameBody body, const std::string& png) {
        host->background = background;
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. A
        // run that never drew therefore returns a default Pixels, and callers assert the width
        // before they read a pixel.
        EXPECT_TRUE(host->open_main(described("pixels", 200, 200), 1));
        Pixels seen;
        bool drawn = false;
        auto ran = host->run({.logic = {},
                              .update = std::move(body),
                              .close_asked = {},
                              .keep_running = [&] { return !drawn; },
                              .after_draw = [&](WindowId, int width, int height) {
                                  // The pixels are read inside the callback, right after the draw,
                                  // and drawn then makes keep_running end the loop.
                                  seen = harvel::ui::testing::read_framebuffer(width, height);
                                  drawn = true;
                              },
                              .redraw_unchanged = true,
                              .card_reset = {}});
        EXPECT_TRUE(ran) << (ran ? "" : ran.error().user_text());
        harvel::ui::testing::write_png(png, seen);
        return seen;
    }

    const XvfbRig& rig() const { return *rig_; }
    // Held by pointer because the test of a refused context destroys this host and puts another in
    // its place.
    std::unique_ptr<WindowHost> host;

private:
    static inline harvel::testing::TempFolder* folder_ = nullptr;
    static inline XvfbRig* rig_ = nullptr;
    static inline harvel::testing::DisplayFailure* no_display_ = nullptr;
};

TEST_F(RealWindows, HalfPremultipliedRedOverWhiteBlendsOnce) {
    const Pixels pixels = one_frame({1, 1, 1, 1}, [](Ui& ui) {
        ui.painter().AddRectFilled(ImVec2(0, 0), ImVec2(100, 100), IM_COL32(128, 0, 0, 128));
    }, "host_half_red.png");
    ASSERT_EQ(pixels.width, 200);
    const auto inside = pixels.at(50, 50);
    // The colour is already multiplied by its alpha, so red is 128 + 255 * (1 - 128/255) = 255 and
    // green is 0 + 127 = 127. Multiplying by alpha a second time would give a red of about 64 +
    // 127 = 191.
    EXPECT_NEAR(inside[0], 255, 1);
    EXPECT_NEAR(inside[1], 128, 1);
    EXPECT_NEAR(inside[2], 128, 1);
    EXPECT_EQ(pixels.at(150, 150), (std::array<int, 4>{255, 255, 255, 255})) << "the background";
}

TEST_F(RealWindows, AnAntiAliasedDiscHasNoHalo) {
    const std::array<int, 3> colour{200, 120, 40};
    const Pixels pixels = one_frame({0, 0, 0, 1}, [&](Ui& ui) {
        ui.painter().AddCircleFilled(ImVec2(100, 100), 60, IM_COL32(colour[0], colour[1], colour[2], 255), 64);
    }, "host_disc.png");
    ASSERT_EQ(pixels.width, 200);
    EXPECT_EQ(pixels.at(100, 100), (std::array<int, 4>{200, 120, 40, 255}));
    int brighter = 0;
    int fringe = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const auto pixel = pixels.at(x, y);
            for (int channel = 0; channel < 3; ++channel) {
                // Over black, an edge pixel is the disc's colour scaled down, so no channel may
                // exceed the disc's own; the 1 allows for rounding. A halo would show up here as a
                // brighter ring.
                if (pixel[channel] > colour[channel] + 1) ++brighter;
            }
            // Counts reds from 11 to 189, neither background nor full disc. A radius of 60 gives
            // an edge of about 377 pixels, so more than 100 are expected. Without this count a
            // disc with hard edges would pass the halo check for nothing.
            if (pixel[0] > 10 && pixel[0] < colour[0] - 10) ++fringe;
        }
    }
    EXPECT_EQ(brighter, 0);
    EXPECT_GT(fringe, 100) << "the edge fades out over the black";
}

// Shapes are painted without a texture read only where every vertex of the
// command takes the atlas's white pixel: a picture from the same atlas in
// the same command still reads its texels (here a clear one, over red and
// over the black background).
TEST_F(RealWindows, AShapeAndAnAtlasPictureInOneCommandEachKeepTheirPixels) {
    const Pixels pixels = one_frame({0, 0, 0, 1}, [](Ui& ui) {
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        unsigned char* texels = nullptr;
        int width = 0;
        int height = 0;
        atlas.GetTexDataAsRGBA32(&texels, &width, &height);
        // The atlas has clear texels between its glyphs.
        const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // Looks for the first texel whose alpha, the fourth of its four bytes, is 0. The bound
        // keeps the index inside the atlas and ends on the last texel at the latest.
        std::size_t texel = 0;
        while (texel + 1 < count && texels[texel * 4 + 3] != 0) ++texel;
        // Half a texel is added to hit the texel's centre, where filtering mixes in no neighbour.
        // In an atlas 512 wide, texel 1030 is column 6 of row 2, so u is 6.5 / 512 and v is 2.5 /
        // height.
        const ImVec2 uv((static_cast<float>(texel % static_cast<std::size_t>(width)) + 0.5F) / static_cast<float>(width),
                        (static_cast<float>(texel / static_cast<std::size_t>(width)) + 0.5F) / static_cast<float>(height));
        ui.painter().AddRectFilled(ImVec2(0, 0), ImVec2(100, 100), IM_COL32(255, 0, 0, 255));
        // Equal corners make the whole picture sample that one clear texel. It uses the same
        // texture as the shape, so both land in one draw command. Painted as a plain shape
        // instead, the picture would be white at (75, 75) and (120, 120).
        ui.painter().AddImage(atlas.TexID, ImVec2(50, 50), ImVec2(150, 150), uv, uv);
    }, "host_shape_and_atlas_picture.png");
    ASSERT_EQ(pixels.width, 200);
    EXPECT_EQ(pixels.at(20, 20), (std::array<int, 4>{255, 0, 0, 255})) << "the shape alone";
    EXPECT_EQ(pixels.at(75, 75), (std::array<int, 4>{255, 0, 0, 255})) << "the clear picture over the shape";
    EXPECT_EQ(pixels.at(120, 120), (std::array<int, 4>{0, 0, 0, 255})) << "the clear picture over the background";
}

// Leading shapes of the background's own colour are left to the clear;
// one of that colour over something drawn before it still covers it.
TEST_F(RealWindows, AFillOfTheBackgroundsColourCoversWhatWasDrawnBeforeIt) {
    const Pixels pixels = one_frame({0, 0, 1, 1}, [](Ui& ui) {
        // This leading fill has the background's colour, so drawing it or leaving it to the clear
        // looks the same, as (180, 180) shows.
        ui.painter().AddRectFilled(ImVec2(0, 0), ImVec2(200, 200), IM_COL32(0, 0, 255, 255));
        ui.painter().AddRectFilled(ImVec2(0, 0), ImVec2(100, 100), IM_COL32(255, 0, 0, 255));
        // The same colour again, but now over red: dropping this fill as well would leave (75, 75)
        // red.
        ui.painter().AddRectFilled(ImVec2(50, 50), ImVec2(150, 150), IM_COL32(0, 0, 255, 255));
    }, "host_background_fills.png");
    ASSERT_EQ(pixels.width, 200);
    EXPECT_EQ(pixels.at(20, 20), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixels.at(75, 75), (std::array<int, 4>{0, 0, 255, 255})) << "the later fill over the red";
    EXPECT_EQ(pixels.at(180, 180), (std::array<int, 4>{0, 0, 255, 255}));
}

// A secondary window's renderer goes with its own context: closed under
// the main window's, its vertex arrays would take the main window's
// namesakes and the main window would draw nothing from then on.
// A start whose GLX context is refused goes on to EGL over the same GLFW
// session: the refusal comes before any renderer, and the next host draws.
TEST_F(RealWindows, ARefusedContextLeavesItsSessionToAnEglHostThatDraws) {
    std::optional<ContextFacts> asked;
    // The third argument is called with the facts of the fresh context, and its error becomes the
    // result of open_main. The facts are copied out, so they can be examined after the refusal.
    const auto refused = host->open_main(described("refused", 200, 200), 1,
                                         [&asked](const ContextFacts& facts) -> std::expected<void, HostError> {
                                             asked = facts;
                                             return std::unexpected(
                                                 HostError{.kind = HostErrorKind::NoAdapter, .detail = "not this one"});
                                         });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, HostErrorKind::NoAdapter);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->renderer.empty()) << "the check reads the context it is given";
    // The first host's context is desktop OpenGL; the check on ES further down proves that the
    // second took the other road.
    EXPECT_FALSE(asked->es);
    EXPECT_EQ(host->window(main_window_id), nullptr) << "no window stays";
    const void* display = x11_display();
    // Taken before the reset, so that the session outlives the first host and can be handed to the
    // second. Without it the display compared below could be a new one.
    auto session = host->session();
    host.reset();
    auto opened = WindowHost::open(ContextRoad::Egl, std::move(session));
    ASSERT_TRUE(opened) << opened.error().user_text();
    host = std::move(*opened);
    EXPECT_EQ(x11_display(), display) << "one X connection for both";
    const Pixels pixels = one_frame({1, 1, 1, 1}, [](Ui& ui) {
        ui.painter().AddRectFilled(ImVec2(0, 0), ImVec2(100, 100), IM_COL32(0, 0, 255, 255));
    }, "host_after_refusal.png");
    // Asked only after one_frame, which opens the main window these facts belong to.
    EXPECT_TRUE(host->main_context_facts().es) << "drawn on OpenGL ES";
    ASSERT_EQ(pixels.width, 200);
    EXPECT_EQ(pixels.at(50, 50), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixels.at(150, 150), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_F(RealWindows, TheMainWindowStillDrawsOnceASecondaryWindowClosed) {
    host->background = {1, 1, 1, 1};
    ASSERT_TRUE(host->open_main(described("pixels", 200, 200), 1));
    int frames = 0;
    Pixels seen;
    WindowDescription menu = described("closing", 60, 60);
    menu.active = false;
    auto ran = host->run({.logic = {},
                          .update = [&](Ui& ui) {
                              ++frames;
                              ui.painter().AddRectFilled(ImVec2(0, 0), ImVec2(100, 100), IM_COL32(0, 0, 255, 255));
                              // The second window lives as long as a frame calls show_window for
                              // it. Frames 1 and 2 do; from frame 3 on the call is missing, so the
                              // window closes and the later frames draw the main window alone.
                              if (frames <= 2) {
                                  ui.show_window(9, menu, [](Ui& inner) {
                                      inner.painter().AddRectFilled(ImVec2(0, 0), ImVec2(30, 30),
                                                                    IM_COL32(0, 255, 0, 255));
                                  });
                              }
                              // Asks for the next frame at once; otherwise the remaining frames
                              // would come at the slow idle pace.
                              ui.frame_context().request_repaint_after(std::chrono::milliseconds(0));
                          },
                          .close_asked = {},
                          .keep_running = [&] { return frames < 5; },
                          .after_draw = [&](WindowId id, int width, int height) {
                              // after_draw runs for the second window too, whose 60 by 60 picture
                              // must not replace the main one. Each main frame overwrites the
                              // last, so the picture checked comes from after the closing.
                              if (id == main_window_id) seen = harvel::ui::testing::read_framebuffer(width, height);
                          },
                          .redraw_unchanged = true,
                          .card_reset = {}});
    ASSERT_TRUE(ran) << (ran ? "" : ran.error().user_text());
    harvel::ui::testing::write_png("host_after_secondary.png", seen);
    ASSERT_EQ(seen.width, 200);
    EXPECT_EQ(seen.at(50, 50), (std::array<int, 4>{0, 0, 255, 255}));
}

// The text typed into each window, by title.
struct Typed {
    std::mutex mutex;
    std::string main;
    std::string second;
};

// Appends the text events of one window's frame to that window's string. Each Ui carries its own
// input, so a key sent to the wrong window ends up in the wrong string.
void collect(Ui& ui, std::string& into, Typed& typed) {
    std::lock_guard lock(typed.mutex);
    for (const auto& event : ui.input().events) {
        // The cast keeps a single byte, which is enough for the ASCII letters typed here: code
        // point 0x61 becomes 'a'.
        if (const auto* text = std::get_if<TextEvent>(&event)) into += static_cast<char>(text->code_point);
    }
}

TEST_F(RealWindows, TextReachesOnlyTheActivatedWindow) {
    ASSERT_TRUE(host->open_main(described("typing main", 300, 200), 1));
    Typed typed;
    std::atomic<bool> done{false};
    const WindowDescription second = described("typing second", 300, 200);
    // The xdotool calls block, some until a window has reacted, so they need a thread of their own
    // while this one keeps the host's loop running.
    std::thread user([&] {
        auto wait_for = [&](const std::string& title) {
            for (auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
                // xdotool search exits with 0 once a visible window matches. After 30 s without
                // one the wait gives up, no text is typed and the comparisons at the end fail
                // instead of the test hanging.
                if (rig().run({"xdotool", "search", "--onlyvisible", "--name", title}).code == 0) return true;
            }
            return false;
        };
        auto type_into = [&](const std::string& title, const std::string& text) {
            const std::string id = rig().run({"xdotool", "search", "--onlyvisible", "--name", title}).output;
            // The search prints one window id per line and the first is used. Without a line break
            // find returns npos, and substr then keeps the whole output.
            const std::string first = id.substr(0, id.find('\n'));
            // --sync waits until the window is active; keys sent earlier could still reach the
            // window that had the focus before.
            rig().run({"xdotool", "windowactivate", "--sync", first});
            rig().run({"xdotool", "type", "--delay", "20", text});
        };
        if (wait_for("typing main") && wait_for("typing second")) {
            type_into("typing second", "abc");
            // Gives the host time to take in the last keys before the focus moves on.
            std::this_thread::sleep_for(300ms);
            type_into("typing main", "xyz");
            std::this_thread::sleep_for(300ms);
        }
        // done is set before the wake, so that the woken loop sees it in keep_running. The other
        // way round, the loop could check too early and go back to sleep.
        done = true;
        host->wake_signal()->request_frame();
    });
    auto ran = host->run({.logic = {},
                          .update = [&](Ui& ui) {
                              collect(ui, typed.main, typed);
                              ui.show_window(5, second, [&](Ui& inner) { collect(inner, typed.second, typed); });
                          },
                          .close_asked = {},
                          .keep_running = [&] { return !done; },
                          .after_draw = {},
                          .card_reset = {}});
    user.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(typed.second, "abc");
    EXPECT_EQ(typed.main, "xyz");
}

// A window that stood over the pointer and closed hands the pointer back to
// the window under it without a move (GLFW reports none where it last
// was): a click there lands where the pointer is, not nowhere.
TEST_F(RealWindows, AClickWhereACoveringWindowClosedLandsAtThePointer) {
    ASSERT_TRUE(host->open_main(described("under", 300, 200), 1));
    const WindowDescription cover = described("cover", 120, 120);
    std::atomic<bool> covered{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::optional<std::pair<float, float>> pointer;  // as the main window's events tell it
    bool left = false;
    // One entry per press, holding the pointer's place as known at that moment. An empty entry is
    // a press that came after the pointer left and before any new move.
    std::vector<std::optional<std::pair<float, float>>> presses;
    const auto wake = [&] { host->wake_signal()->request_frame(); };
    const auto shown = [&](const std::string& title) {
        // The name is a regular expression, and the anchors make it match the whole title.
        return rig().run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    };
    const auto first_shown = [&](const std::string& title) {
        for (auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
            const auto found = shown(title);
            if (found.code == 0) return found.output.substr(0, found.output.find('\n'));
        }
        return std::string();
    };
    std::thread user([&] {
        if (const std::string under = first_shown("under"); !under.empty()) {
            // Both windows are moved to (100, 100) and the pointer rests at (60, 60) inside the
            // lower one. The 120 by 120 cover therefore lies over the pointer without the mouse
            // moving again.
            rig().run({"xdotool", "windowmove", "--sync", under, "100", "100"});
            rig().run({"xdotool", "mousemove", "--window", under, "60", "60"});
            std::this_thread::sleep_for(500ms);
            covered = true;
            wake();
            if (const std::string over = first_shown("cover"); !over.empty()) {
                rig().run({"xdotool", "windowmove", "--sync", over, "100", "100"});
                std::this_thread::sleep_for(500ms);
                // From the next frame on show_window is no longer called, which closes the cover.
                covered = false;
                wake();
                // Waits until the search finds no cover any more, or 30 s at most, so that the
                // click cannot land on it.
                for (auto until = Clock::now() + 30s; Clock::now() < until && shown("cover").code == 0;) {
                    std::this_thread::sleep_for(50ms);
                }
                std::this_thread::sleep_for(500ms);
                // No mousemove comes before the click. The place it is checked against has to come
                // from the host telling the main window where the pointer is.
                rig().run({"xdotool", "click", "1"});
                std::this_thread::sleep_for(500ms);
            }
        }
        done = true;
        wake();
    });
    auto ran = host->run({.logic = {},
                          .update =
                              [&](Ui& ui) {
                                  {
                                      std::lock_guard lock(mutex);
                                      for (const auto& event : ui.input().events) {
                                          if (const auto* moved = std::get_if<PointerMoved>(&event)) {
                                              pointer = std::pair(moved->x, moved->y);
                                          } else if (std::holds_alternative<PointerLeft>(event)) {
                                              // Forgetting the place here is what gives the test
                                              // its force: the press finds a value only if a
                                              // PointerMoved followed the leaving.
                                              pointer.reset();
                                              left = true;
                                          } else if (const auto* button = std::get_if<PointerButtonEvent>(&event);
                                                     button && button->pressed) {
                                              presses.push_back(pointer);
                                          }
                                      }
                                  }
                                  if (covered) ui.show_window(7, cover, [](Ui&) {});
                              },
                          .close_asked = {},
                          .keep_running = [&] { return !done; },
                          .after_draw = {},
                          .card_reset = {}});
    user.join();
    ASSERT_TRUE(ran) << (ran ? "" : ran.error().user_text());
    std::lock_guard lock(mutex);
    EXPECT_TRUE(left) << "the cover never stood over the pointer";
    ASSERT_EQ(presses.size(), 1U);
    ASSERT_TRUE(presses[0].has_value()) << "the press came with no pointer place";
    EXPECT_NEAR(presses[0]->first, 60, 1);
    EXPECT_NEAR(presses[0]->second, 60, 1);
}

TEST_F(RealWindows, AWakeFromAnotherThreadDrawsAtOnceAndIdleDrawsOnlyAtThePace) {
    ASSERT_TRUE(host->open_main(described("pace", 200, 200), 1));
    std::mutex mutex;
    std::vector<Clock::time_point> frames;
    std::vector<Clock::time_point> wakes;
    std::atomic<bool> done{false};
    std::size_t idle_frames = 0;
    std::thread waker([&] {
        // Settle: the window manager's own events at mapping are over.
        std::this_thread::sleep_for(1500ms);
        // The count is copied under the lock, since the host's thread appends to frames meanwhile.
        // The difference two seconds later is the number of idle ticks.
        const std::size_t before = [&] { std::lock_guard lock(mutex); return frames.size(); }();
        std::this_thread::sleep_for(2s);
        {
            std::lock_guard lock(mutex);
            idle_frames = frames.size() - before;
        }
        for (int wake = 0; wake < 5; ++wake) {
            {
                std::lock_guard lock(mutex);
                // Noted before the request, so that the frame it brings cannot carry an earlier
                // time than the wake.
                wakes.push_back(Clock::now());
            }
            host->wake_signal()->request_frame();
            std::this_thread::sleep_for(300ms);
        }
        done = true;
        host->wake_signal()->request_frame();
    });
    // The time is taken in logic, which runs at each tick, so the test measures when the loop
    // wakes.
    auto ran = host->run({.logic = [&] {
                              std::lock_guard lock(mutex);
                              frames.push_back(Clock::now());
                          },
                          .update = {},
                          .close_asked = {},
                          .keep_running = [&] { return !done; },
                          .after_draw = {},
                          .card_reset = {}});
    waker.join();
    EXPECT_TRUE(ran);
    EXPECT_LE(idle_frames, 3U) << "2 s idle at one frame a second";
    auto best = Clock::duration::max();
    for (const auto woke : wakes) {
        // Finds the first tick at or after the wake; frames is in time order because it is
        // appended from a steady clock. No lock is needed, as the waker has been joined and the
        // run is over.
        const auto next = std::ranges::find_if(frames, [woke](Clock::time_point at) { return at >= woke; });
        ASSERT_NE(next, frames.end());
        // The wakes are 300 ms apart. A host that merely kept its pace of one second would leave
        // the first wake after a tick waiting for 700 ms or more, so this limit would catch it.
        EXPECT_LT(*next - woke, 500ms) << "even on a loaded machine";
        best = std::min(best, *next - woke);
    }
    // The shortest of the five waits is held to the strict limit, since load on the machine may
    // delay single ones.
    EXPECT_LE(best, 50ms);
}

// A tick the idle pace alone brings, after which the App says it is
// still, builds no frame: the window keeps what it shows. A wake, input, a
// repaint a frame asked for and an App that is not still each build one.
TEST_F(RealWindows, AStillTickKeepsTheLastFrameAndAnythingElseBuildsOne) {
    ASSERT_TRUE(host->open_main(described("keeping", 200, 200), 1));
    std::mutex mutex;
    int ticks = 0;
    int builds = 0;
    std::atomic<bool> still{true};
    std::atomic<bool> ask_repaint{false};
    std::atomic<bool> done{false};
    // make runs on the user thread, and builds is the number expected while the step lasts.
    struct Step {
        const char* what;
        std::function<void()> make;
        int builds;  // none, or at least this many
    };
    const auto wake = [&] { host->wake_signal()->request_frame(); };
    // Making the App not still sends no wake: the next tick of the pace has to find still false
    // and build by itself. The quiet step at the end shows that building stops again.
    const std::vector<Step> steps{
        {"nothing happens", [] {}, 0},
        {"a wake from another thread", wake, 1},
        {"a key typed into the window",
         [&] {
             const std::string id = rig().run({"xdotool", "search", "--onlyvisible", "--name", "keeping"}).output;
             const std::string first = id.substr(0, id.find('\n'));
             rig().run({"xdotool", "windowactivate", "--sync", first});
             rig().run({"xdotool", "key", "a"});
         },
         1},
        {"a repaint the woken frame asked for", [&] { ask_repaint = true; wake(); }, 2},
        {"the App is not still", [&] { still = false; }, 1},
        {"nothing happens again", [] {}, 0},
    };
    std::vector<std::pair<int, int>> seen;  // ticks and builds during each step
    std::thread user([&] {
        // Settle: the window manager's own events at mapping are over.
        std::this_thread::sleep_for(1500ms);
        for (const Step& step : steps) {
            // Both numbers are read under one lock, so they belong to the same moment.
            const auto counts = [&] {
                std::lock_guard lock(mutex);
                return std::pair(ticks, builds);
            };
            const auto before = counts();
            step.make();
            // Two ticks of the pace at least, on a loaded machine too.
            std::this_thread::sleep_for(2300ms);
            const auto after = counts();
            seen.emplace_back(after.first - before.first, after.second - before.second);
            // Undoes the step that cleared it, before the pause, so that frames still owed to that
            // step fall outside the next count.
            still = true;
            // What the step left is spent before the next one starts.
            std::this_thread::sleep_for(300ms);
        }
        done = true;
        host->wake_signal()->request_frame();
    });
    auto ran = host->run({.logic =
                              [&] {
                                  std::lock_guard lock(mutex);
                                  ++ticks;
                              },
                          .update =
                              [&](Ui& ui) {
                                  {
                                      std::lock_guard lock(mutex);
                                      ++builds;
                                  }
                                  ui.painter().AddRectFilled(ImVec2(0, 0), ImVec2(50, 50), IM_COL32(0, 0, 255, 255));
                                  // exchange takes the request once. If the flag stayed set, each
                                  // frame would ask for another and the building would never stop.
                                  if (ask_repaint.exchange(false)) {
                                      // The woken frame is the first build, and this repaint 1200
                                      // ms later the second. Both fall within the 2300 ms of the
                                      // step, hence its expected 2.
                                      ui.frame_context().request_repaint_after(std::chrono::milliseconds(1200));
                                  }
                              },
                          .close_asked = {},
                          .keep_running = [&] { return !done; },
                          .after_draw = {},
                          .still = [&] { return still.load(); },
                          .card_reset = {}});
    user.join();
    ASSERT_TRUE(ran) << (ran ? "" : ran.error().user_text());
    ASSERT_EQ(seen.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Ticks are required even where no build is allowed, which tells a kept frame from a loop
        // that has stopped.
        EXPECT_GE(seen[i].first, 1) << steps[i].what << ": the App's tick runs at its pace";
        if (steps[i].builds == 0) {
            EXPECT_EQ(seen[i].second, 0) << steps[i].what;
        } else {
            EXPECT_GE(seen[i].second, steps[i].builds) << steps[i].what;
        }
    }
}

}  // namespace
}  // namespace harvel::ui::host
