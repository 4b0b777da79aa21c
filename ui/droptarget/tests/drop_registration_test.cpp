// The drop registration on a real X server of the test's own: only our own
// window with the title is registered, registering again leaves one
// handler attached, and the test drop goes through the registered handler
// (enter, then drop) into the window's slot, or, when another handler has
// taken the window's route, logs the warning and hands nothing over.

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/logger.h"
#include "platform/drop/drop_layer.h"
#include "testing/temp_folder.h"
#include "ui/droptarget/drop_reader.h"
#include "ui/droptarget/drop_registration.h"
#include "ui/droptarget/drop_target_window.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/window/own_windows.h"
#include "ui/testing/xvfb_rig.h"

namespace harvel::ui::droptarget {
namespace {

using platform::drop::DropHandler;
using platform::drop::DropSlot;
using platform::drop::Offer;
using platform::drop::Step;

// Every handler call, accepting all.
class Recorder final : public DropHandler {
public:
    Step enter(const Offer&) override {
        calls.emplace_back("enter");
        return {.read = std::nullopt, .accept = true, .texts = {}};
    }
    Step drop(const Offer&) override {
        calls.emplace_back("drop");
        return {.read = std::nullopt, .accept = true, .texts = {"recorded"}};
    }
    std::vector<std::string> calls;
};

struct Lines {
    std::mutex mutex;
    std::vector<std::string> seen;
    std::vector<std::string> take() {
        const std::lock_guard lock(mutex);
        return std::exchange(seen, {});
    }
};

class DropRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process's drop layer keeps its connection until the process
        // ends, so the server outlives every test (statics end in reverse).
        static harvel::testing::TempFolder folder;
        static auto started = ui::testing::XvfbRig::start(folder.path(), "640x480x24", false);
        if (!started) HARVEL_WITHOUT_DISPLAY(started.error());
        ASSERT_NE(platform::drop::shared_layer(), nullptr);
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        // One destination per process: the lines of every test.
        static const bool logged = logging::detail::install_line_destination(
            [lines = lines_](std::string_view line) {
                const std::lock_guard lock(lines->mutex);
                lines->seen.emplace_back(line);
            },
            logging::LogFilter{.fallback = logging::Level::info, .targets = {}});
        ASSERT_TRUE(logged);
    }
    void TearDown() override {
        for (GLFWwindow* window : windows_) {
            host::leave_own_window(window);
            glfwDestroyWindow(window);
        }
        glfwTerminate();
    }
    GLFWwindow* window(const char* title, bool ours) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* made = glfwCreateWindow(56, 56, title, nullptr, nullptr);
        EXPECT_NE(made, nullptr);
        if (made && ours) host::enter_own_window(made, title);
        if (made) windows_.push_back(made);
        return made;
    }
    static auto slot() { return std::make_shared<DropSlot>(nullptr); }

    std::vector<GLFWwindow*> windows_;
    static inline const std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

TEST_F(DropRegistrationTest, OnlyOurOwnWindowWithTheTitleIsRegistered) {
    auto reader = std::make_shared<DropReader>();
    EXPECT_FALSE(register_drop_target(drop_target_title, reader, slot()).registered()) << "no window at all";
    // A window titled alike that is not in our table, as another client's.
    GLFWwindow* foreign = window("Harvel drop target", false);
    EXPECT_FALSE(register_drop_target(drop_target_title, reader, slot()).registered());
    EXPECT_EQ(platform::drop::shared_layer()->route(host::win32::x_window(foreign)), nullptr);
    EXPECT_FALSE(register_drop_window(foreign, reader, slot()).registered());

    GLFWwindow* own = window("Harvel drop target", true);
    DropRegistration registration = register_drop_target(drop_target_title, reader, slot());
    ASSERT_TRUE(registration.registered());
    EXPECT_EQ(registration.window, own);
    EXPECT_EQ(platform::drop::shared_layer()->route(registration.x_window), reader);
    unregister_drop(registration);
    EXPECT_FALSE(registration.registered());
    EXPECT_EQ(platform::drop::shared_layer()->route(host::win32::x_window(own)), nullptr);
}

TEST_F(DropRegistrationTest, RegisteringAgainLeavesOneHandlerAttached) {
    window("Harvel drop target", true);
    auto first = std::make_shared<DropReader>();
    auto second = std::make_shared<DropReader>();
    DropRegistration old = register_drop_target(drop_target_title, first, slot());
    DropRegistration fresh = register_drop_target(drop_target_title, second, slot());
    ASSERT_TRUE(old.registered() && fresh.registered());
    auto layer = platform::drop::shared_layer();
    EXPECT_EQ(layer->route(fresh.x_window), second);
    // The old registration's end leaves the new one alone.
    unregister_drop(old);
    EXPECT_EQ(layer->route(fresh.x_window), second);
    EXPECT_FALSE(test_drop(old, "http://127.0.0.1:9/a.bin"));
    EXPECT_TRUE(test_drop(fresh, "http://127.0.0.1:9/a.bin"));
    unregister_drop(fresh);
}

TEST_F(DropRegistrationTest, TheTestDropGoesThroughOurHandlerIntoTheSlot) {
    window("Harvel drop target", true);
    DropRegistration registration = register_drop_target(drop_target_title, std::make_shared<DropReader>(), slot());
    ASSERT_TRUE(registration.registered());
    lines_->take();
    EXPECT_TRUE(test_drop(registration, "http://127.0.0.1:9/a.bin"));
    EXPECT_EQ(registration.slot->take(), std::vector<std::string>{"http://127.0.0.1:9/a.bin"});
    auto lines = lines_->take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("test drop: http://127.0.0.1:9/a.bin (effect 1)"), std::string::npos) << lines[0];

    // Text the reader does not take leaves no copy and nothing dropped.
    EXPECT_FALSE(test_drop(registration, "just words"));
    EXPECT_TRUE(registration.slot->take().empty());
    lines = lines_->take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("test drop: just words (effect 0)"), std::string::npos) << lines[0];
    unregister_drop(registration);
}

TEST_F(DropRegistrationTest, AnotherHandlerOnTheWindowGetsNothingAndIsWarnedOf) {
    window("Harvel drop target", true);
    DropRegistration registration = register_drop_target(drop_target_title, std::make_shared<DropReader>(), slot());
    ASSERT_TRUE(registration.registered());
    auto recorder = std::make_shared<Recorder>();
    auto other_slot = slot();
    platform::drop::shared_layer()->attach(registration.x_window, recorder, other_slot);
    lines_->take();
    EXPECT_FALSE(test_drop(registration, "http://127.0.0.1:9/a.bin"));
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(registration.slot->take().empty());
    EXPECT_TRUE(other_slot->take().empty());
    const auto lines = lines_->take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("test drop: the window holds no drop target of ours"), std::string::npos) << lines[0];
    // Our registration's end leaves the other handler in place.
    unregister_drop(registration);
    EXPECT_EQ(platform::drop::shared_layer()->route(host::win32::x_window(windows_.back())), recorder);
}

}  // namespace
}  // namespace harvel::ui::droptarget
