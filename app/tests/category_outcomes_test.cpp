// Deleting a category on real rows against the loopback server: moving
// keeps every row in General; removing takes the stopped ones out of the
// list with their files left on disk, while a running one stays and moves
// to General.

#include "app/dialogs/category_outcomes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/app.h"
#include "app/tests/app_rig.h"
#include "model/categories/category_tables.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

class CategoryOutcomes : public test::AppRig {
protected:
    ~CategoryOutcomes() override {
        model::set_custom_categories({});
        model::set_builtin_edits({});
    }
};

TEST_F(CategoryOutcomes, RemovingLeavesRunningRowsInGeneralAndFilesOnDisk) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        auto app = make_app();
        app->settings.custom_categories.push_back({4, "Photos", "jpg", std::nullopt});
        model::set_custom_categories(app->settings.custom_categories);
        const model::Category photos = model::Category::custom(4);
        model::Item& stopped = add_row(*app, "/file.bin", remove ? "kept-r.jpg" : "kept-m.jpg");
        stopped.category = photos;
        const std::uint64_t stopped_id = stopped.id;
        harvel::testing::write_file(stopped.dest, "finished");
        model::Item& running = add_row(*app, "/file.bin?rate=20000", remove ? "run-r.jpg" : "run-m.jpg");
        running.category = photos;
        const std::uint64_t running_id = running.id;
        app->start_download(running_id, false);
        ASSERT_TRUE(app->is_running(running_id));
        app->view = model::View::of_category(photos);

        delete_category_now(*app, photos, remove);
        EXPECT_TRUE(app->settings.custom_categories.empty());
        EXPECT_EQ(app->view, model::View{}) << "the list no longer shows the deleted category";
        ASSERT_NE(app->find_item(running_id), nullptr) << "a running row stays";
        EXPECT_EQ(app->find_item(running_id)->category, model::Category{});
        EXPECT_EQ(app->find_item(stopped_id) != nullptr, !remove);
        if (!remove) {
            EXPECT_EQ(app->find_item(stopped_id)->category, model::Category{});
        }
        EXPECT_TRUE(std::filesystem::exists(folder.path() / (remove ? "kept-r.jpg" : "kept-m.jpg")));
        app->stop_download(running_id);
        tick_until_idle(*app, running_id);
    }
}

}  // namespace
}  // namespace harvel::app
