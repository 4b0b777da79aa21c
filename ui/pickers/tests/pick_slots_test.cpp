// The life of a request's slot over real frames of a main window and of
// another window: filing, the start after a drawn menu, the answer taken
// once, and the thread that cannot start.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/host/frame/host_context.h"
#include "ui/host/frame/window_frame.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/window_memory.h"
#include "ui/memory/state/ui_store.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/app_pickers.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"

namespace harvel::ui::pickers {
namespace {

// Stands in for the frame context and counts what the pickers ask of it. The repaint counter is a
// plain int raised through the context itself, while wakes are atomic because a wake function may
// be called from a job's own thread.
class CountingContext final : public app::FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override { ++repaints; }
    std::function<void()> cross_thread_wake() const override {
        // The returned function holds its own reference to the counter rather than to this
        // context, so calling it stays valid even after the context is gone.
        return [wakes = wakes_] { wakes->fetch_add(1); };
    }
    int wakes() const { return wakes_->load(); }
    int repaints = 0;

private:
    std::shared_ptr<std::atomic<int>> wakes_ = std::make_shared<std::atomic<int>>(0);
};

// A request whose dialog is never shown: the jobs are started by a starter
// that only records them.
PickRequest folder_request(std::string title) {
    PickRequest request;
    request.dialog.kind = PickKind::pick_folder;
    request.dialog.title = std::move(title);
    return request;
}

// Each test drives whole frames and looks at what was started between them. The jobs land in
// `started` without running, so a slot stays pending until the test runs the job or writes an
// answer itself. Member order matters: `kept` is declared before the windows that hold its
// address, so it is destroyed after them.
class PickSlots : public ::testing::Test {
protected:
    void SetUp() override {
        // The store outlives a single test within the process, so slots left by an earlier test
        // would otherwise still occupy their ids.
        memory::ui_store().clear_for_test();
        memory::focus_detail::reset_for_test();
        memory::forget_window_memories_for_test();
        // Neither dialog service: a job that runs answers cancelled.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        ::setenv("PATH", "/nonexistent", 1);
        // One interface over both windows, as the host makes it.
        main_window.share_kept_hooks(&kept);
        other_window.share_kept_hooks(&kept);
    }

    // One frame of the main window (or of another one) with `body`, its
    // end hooks started by the recording starter.
    void frame(host::WindowFrame& window, bool main, const std::function<void(memory::WidgetUi&)>& body = {}) {
        host::FrameInput input;
        input.window.width = 300;
        input.window.height = 200;
        input.window.focused = true;
        // The two kinds of window differ here in the show function: the main window gets a
        // callable that does nothing, another window a default-constructed one.
        const host::ShowWindow show = main ? host::ShowWindow([](auto, const auto&, const auto&) {})
                                           : host::ShowWindow();
        window.run(input, [&](host::Ui& ui) {
            // The hook starts through the recorder instead of real threads.
            ui.keep_at_frame_end("qrv-system-dialogs",
                                 [this](const host::FrameEnd& end) { winui::start_pending_dialogs(end, recorder()); });
            memory::WidgetUi widgets(ui, nullptr);
            // An empty `std::function` throws when called, so a frame without a body skips it and
            // runs just its end hooks.
            if (body) body(widgets);
        }, context, show);
    }

    // Gives the thread starter the end hook uses. It reports success once the job is stored,
    // without running it; with `refuse_threads` set it returns an error and the job is dropped.
    // The closure captures the fixture, so the flag is read at each start and not when the
    // recorder is made.
    app::launch::ThreadStart recorder() {
        return [this](const std::string&, app::launch::Job job) -> std::expected<void, std::string> {
            if (refuse_threads) return std::unexpected(std::string("no threads left"));
            started.push_back(std::move(job));
            return {};
        };
    }

    void pick(memory::WidgetUi& ui, std::string_view id, std::string title = "t") {
        winui::pick(ui, id, folder_request(std::move(title)));
    }

    CountingContext context;
    host::KeptHooks kept;
    host::WindowFrame main_window{host::shared_font_atlas()};
    host::WindowFrame other_window{host::shared_font_atlas()};
    std::vector<app::launch::Job> started;
    bool refuse_threads = false;
};

// Looks the slot up anew on each call. A null result means that no request holds the id, which is
// how the tests see that an answer was taken.
std::shared_ptr<PickSlot> slot_of(std::string_view id) {
    return memory::ui_store().get_shared<PickSlot>(pick_slot_id(id));
}

// Plays the part of a finished dialog by writing the state under the slot's mutex, the lock that
// guards it against a job's thread. It returns void because `ASSERT_NE` leaves the function with a
// bare return.
void answer(std::string_view id, PickState state) {
    const auto slot = slot_of(id);
    ASSERT_NE(slot, nullptr);
    const std::lock_guard lock(slot->mutex);
    slot->state = std::move(state);
}

// Files the same id three times over two frames and expects one job, then answers it and expects
// the id to accept a new request.
TEST_F(PickSlots, OneDialogPerIdUntilItsAnswerIsTaken) {
    frame(main_window, true, [&](memory::WidgetUi& ui) {
        pick(ui, "category-folder");
        pick(ui, "category-folder");  // pressed twice before the dialog shows
    });
    ASSERT_EQ(started.size(), 1u);
    EXPECT_GE(context.repaints, 1);

    std::optional<std::filesystem::path> seen;
    frame(main_window, true, [&](memory::WidgetUi& ui) {
        pick(ui, "category-folder");  // pressed again while it is open
        seen = winui::pick_answer(ui, "category-folder");
    });
    EXPECT_EQ(started.size(), 1u);
    EXPECT_FALSE(seen);

    // The recorded job is not run here; the answer is put straight into its slot, so the next poll
    // finds a path.
    answer("category-folder", std::filesystem::path("/chosen"));
    frame(main_window, true, [&](memory::WidgetUi& ui) { seen = winui::pick_answer(ui, "category-folder"); });
    EXPECT_EQ(seen, std::filesystem::path("/chosen"));
    // Taken once: the next poll sees nothing, and the id is free again.
    frame(main_window, true, [&](memory::WidgetUi& ui) {
        seen = winui::pick_answer(ui, "category-folder");
        pick(ui, "category-folder");
    });
    EXPECT_FALSE(seen);
    // The second job comes from the pick filed right after the empty poll in the frame above,
    // which shows that taking the answer released the id.
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(PickSlots, CancelAnswersNothingOnceAndFreesTheId) {
    frame(main_window, true, [&](memory::WidgetUi& ui) { pick(ui, "rss-folder"); });
    answer("rss-folder", PickCancelled{});
    // Starting from a path makes the check meaningful: `seen` can become empty only if the poll
    // really returned nothing.
    std::optional<std::filesystem::path> seen = std::filesystem::path("/untouched");
    frame(main_window, true, [&](memory::WidgetUi& ui) { seen = winui::pick_answer(ui, "rss-folder"); });
    EXPECT_FALSE(seen);
    // A cancelled answer and a pending one both poll as nothing, so the missing slot is what tells
    // them apart.
    EXPECT_EQ(slot_of("rss-folder"), nullptr);
    frame(main_window, true, [&](memory::WidgetUi& ui) { pick(ui, "rss-folder"); });
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(PickSlots, AMenuInFrameMDelaysTheStartToTheEndOfFrameMPlusTwo) {
    // Frame 1 draws a menu and files the request.
    frame(main_window, true, [&](memory::WidgetUi& ui) {
        // No menu is drawn; the test stores the current frame's number under the key that marks a
        // drawn menu. With that frame as M, the ends of M and M+1 start nothing and the end of M+2
        // starts the job.
        ui.store().put(memory::root_id("menu-drawn-in-frame"), memory::FrameNumber{ui.window().frame_number});
        pick(ui, "video-folder");
    });
    EXPECT_TRUE(started.empty());
    // Taken after the first frame, so the increase checked below must come from the second one.
    const int repaints = context.repaints;
    frame(main_window, true);  // frame 2: the menu was drawn the frame before
    EXPECT_TRUE(started.empty());
    EXPECT_GT(context.repaints, repaints) << "a waiting job asks for the frame that starts it";
    frame(main_window, true);  // frame 3
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(PickSlots, OnlyMainWindowFramesStartJobs) {
    frame(main_window, true);
    frame(other_window, false, [&](memory::WidgetUi& ui) { pick(ui, "grabber-folder"); });
    // A second frame of the other window shows that waiting longer there does not start the job;
    // the main window's next frame does, although the request was filed elsewhere.
    frame(other_window, false);
    EXPECT_TRUE(started.empty());
    frame(main_window, true);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(PickSlots, IdsFiledInOneFrameStartInFilingOrder) {
    frame(main_window, true, [&](memory::WidgetUi& ui) {
        pick(ui, "torrent-folder", "first");
        pick(ui, "gallery-folder", "second");
    });
    // The jobs run in the order they were started; each answers its slot.
    ASSERT_EQ(started.size(), 2u);
    const auto order_of = [](std::string_view id) { return slot_of(id); };
    // Both slots are fetched before any job runs, and the shared pointers keep them readable
    // whatever the store does afterwards.
    const auto first = order_of("torrent-folder");
    const auto second = order_of("gallery-folder");
    // Running the first job by hand must change just the first slot. With no dialog service to
    // reach it answers cancelled, while the second slot still reads pending, which proves that
    // `started` follows the filing order.
    started[0]();
    {
        const std::lock_guard lock(first->mutex);
        EXPECT_TRUE(std::holds_alternative<PickCancelled>(first->state));
    }
    {
        // The lock ends with this block, before the second job runs and answers through the same
        // slot.
        const std::lock_guard lock(second->mutex);
        EXPECT_TRUE(std::holds_alternative<PickPending>(second->state));
    }
    started[1]();
    // Two jobs have run, so two wakes: each finished job wakes the interface once, letting a frame
    // pick up its answer.
    EXPECT_EQ(context.wakes(), 2);
}

// The failed start must still leave an answer behind. Otherwise the slot would stay pending with
// no job to finish it, and the id would be blocked for later requests.
TEST_F(PickSlots, AThreadThatCannotStartAnswersCancelled) {
    refuse_threads = true;
    frame(main_window, true, [&](memory::WidgetUi& ui) { pick(ui, "options-cookie-profile"); });
    std::optional<std::filesystem::path> seen = std::filesystem::path("/untouched");
    frame(main_window, true, [&](memory::WidgetUi& ui) { seen = winui::pick_answer(ui, "options-cookie-profile"); });
    EXPECT_FALSE(seen);
    EXPECT_EQ(slot_of("options-cookie-profile"), nullptr);
}

TEST_F(PickSlots, TestMoveToAnswersMovingSeveralAtOnce) {
    ::setenv("QRV_TEST_MOVE_TO", "/srv/moved here", 1);
    frame(main_window, true, [&](memory::WidgetUi& ui) {
        // `request_for` returns an optional that is dereferenced unchecked, so both ids must have
        // a recipe.
        winui::pick(ui, "app-move-many", *request_for("app-move-many", RecipeFill{}));
        winui::pick(ui, "app-move-rename", *request_for("app-move-rename", RecipeFill{}));
    });
    ASSERT_EQ(started.size(), 2u);
    // The jobs run here on the test's thread while the variable is set, so both see the same
    // environment and differ just in their request.
    for (auto& job : started) job();
    std::optional<std::filesystem::path> many;
    std::optional<std::filesystem::path> one = std::filesystem::path("/untouched");
    frame(main_window, true, [&](memory::WidgetUi& ui) {
        many = winui::pick_answer(ui, "app-move-many");
        one = winui::pick_answer(ui, "app-move-rename");
    });
    ::unsetenv("QRV_TEST_MOVE_TO");
    EXPECT_EQ(many, std::filesystem::path("/srv/moved here"));
    EXPECT_FALSE(one) << "every other request still shows its dialog (here: none to show)";
}

// The App's own requests, as the window's context keeps them, filed in the
// main window's next pass with their ids' recipes.
TEST_F(PickSlots, TheAppsPickersAreFiledWithTheirRecipes) {
    host::FramePacer pacer;
    host::HostContext host_context(pacer, std::make_shared<host::WakeSignal>(std::function<void()>()));
    app::FrameContext& app_side = host_context;
    app_side.request_picker({"app-import", app::PickerRequest::Kind::OpenFile, "Importer", "/srv/lists", {}, true});
    app_side.request_picker({"app-move-rename", app::PickerRequest::Kind::SaveFile, "Move", "/srv/d", "a.iso", false});
    // An id without a recipe: it is left out when the pickers are filed, so three requests give
    // two jobs.
    app_side.request_picker({"no-such-picker", app::PickerRequest::Kind::Folder, {}, {}, {}, false});

    host::FrameInput input;
    input.window.focused = true;
    std::vector<DialogJob> filed;
    // Runs the window directly because `frame` would use the counting context and start the jobs.
    // This hook takes the startable jobs instead, so their requests can be inspected. The pickers
    // are filed in the body, and the hook sees them at the end of the same frame.
    main_window.run(input, [&](host::Ui& ui) {
        ui.keep_at_frame_end("qrv-system-dialogs",
                             [&filed](const host::FrameEnd& end) { filed = winui::take_startable_dialogs(end); });
        memory::WidgetUi widgets(ui, nullptr);
        file_app_pickers(widgets);
    }, host_context, [](auto, const auto&, const auto&) {});

    ASSERT_EQ(filed.size(), 2u);
    const platform::DialogRequest& import = filed[0].request.dialog;
    EXPECT_EQ(import.kind, PickKind::open_file);
    EXPECT_EQ(import.title, "Importer");
    // The App did pass "/srv/lists", so an empty folder shows that the recipe decides which of the
    // given values are used. The save request below does keep its folder and name.
    EXPECT_FALSE(import.folder) << "the import's recipe has no starting folder";
    ASSERT_EQ(import.filters.size(), 3u);
    EXPECT_EQ(import.filters[0].name, "EF2");
    const platform::DialogRequest& move = filed[1].request.dialog;
    EXPECT_EQ(move.kind, PickKind::save_file);
    EXPECT_EQ(move.folder, std::filesystem::path("/srv/d"));
    EXPECT_EQ(move.name, "a.iso");
    // Filing emptied the context's queue, the unknown id included, so nothing is filed again in
    // the next pass.
    EXPECT_TRUE(host_context.take_picker_requests().empty());
}

}  // namespace
}  // namespace harvel::ui::pickers
