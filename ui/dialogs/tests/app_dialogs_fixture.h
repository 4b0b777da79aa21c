#pragma once
// A window-less App whose open dialogs are drawn in their fixed order over
// the fake dialog host, one owner frame at a time: the fixture of the tests
// that drive dialogs through the App's slots.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/app.h"
#include "dialog_rig.h"
#include "engine/async/runtime.h"
#include "ipc/request_channel.h"
#include "testing/temp_folder.h"
#include "ui/dialogs/order/pending_steps.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::dialogs::testing {

class AppDialogsTest : public memory::testing::MemoryTest {
protected:
    // The fake dialog window's inner size, as the dialogs under test need.
    explicit AppDialogsTest(float dialog_width = 480, float dialog_height = 200)
        : dialog_width_(dialog_width), dialog_height_(dialog_height) {}

    void SetUp() override {
        MemoryTest::SetUp();
        theme::publish(theme::classic_theme());
        theme::set_dark_mode(false);
        auto [sender, receiver] = ipc::make_request_channel();
        app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
        links.has_window = false;
        links.list_path = folder.path() / "downloads.json";
        app = app::App::create(std::move(links), {});
        // The browser offer would open over every test's dialog, and the
        // first start's video helpers question mark the list changed.
        app->settings.extension_never_ask = true;
        app->settings.helpers_asked = true;
        dialogs = std::make_unique<FakeDialogs>(&engine(), dialog_width_, dialog_height_);
    }

    void frame_of_dialogs(std::vector<host::WindowEvent> events = {}) {
        for (auto& event : events) dialogs->dialog_window().push(std::move(event));
        frame(owner, [&](memory::WidgetUi& ui) {
            DialogOwner dialog_owner{.host = *dialogs, .ui = ui, .zoom = 1};
            apply_pending(*app, dialog_owner);
        });
    }

    harvel::testing::TempFolder folder;
    engine::Runtime runtime{1};
    std::unique_ptr<app::App> app;
    ui::testing::HeadlessWindow owner{800, 600};
    std::unique_ptr<FakeDialogs> dialogs;

private:
    float dialog_width_;
    float dialog_height_;
};

}  // namespace harvel::ui::dialogs::testing
