// Deleting a category on real rows against the loopback server: moving
// keeps every row in General; removing takes the stopped ones out of the
// list with their files left on disk, while a running one stays and moves
// to General. Bringing the built-in categories back leaves the moved rows
// where they are.

#include "app/dialogs/category_outcomes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/app.h"
#include "app/tests/app_rig.h"
#include "model/categories/category_tables.h"
#include "model/settings/merge.h"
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

// A built-in category brought back after its deletion returns as shipped,
// while the downloads the deletion moved to General stay there.
using category_edit = CategoryOutcomes;

TEST_F(category_edit, RestoredVideoLeavesItsMovedDownloadsInGeneral) {
    auto app = make_app();
    const model::Category video{model::CategoryKind::Video, 0};
    model::Item& row = add_row(*app, "/file.bin", "film.mkv");
    row.category = video;
    const std::uint64_t id = row.id;

    delete_category_now(*app, video, false);
    EXPECT_TRUE(model::builtin_deleted(video));
    EXPECT_EQ(app->find_item(id)->category, model::Category{});

    model::restore_builtin_categories(app->settings);
    EXPECT_FALSE(model::builtin_deleted(video));
    EXPECT_TRUE(app->settings.builtin_categories.empty());
    EXPECT_EQ(app->find_item(id)->category, model::Category{}) << "the download stays in General";
}

}  // namespace
}  // namespace harvel::app
