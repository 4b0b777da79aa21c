// "Confirm deletion of downloads" and "Find file" through the App's slots
// over the headless harness: the question's window and its growth by
// wrapped lines, Enter and Escape, the boxes handed to the outcome; the
// Find button's place by its width and its state by the text and places.

#include <gtest/gtest.h>

#include "app_dialogs_fixture.h"
#include "ui/dialogs/confirm_delete/confirm_delete_window.h"
#include "ui/dialogs/find/find_window.h"
#include "ui/memory/state/named_forms.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;

// Each test sets up the App's state, then calls frame_of_dialogs, which draws the dialogs that
// state asks for. dialogs->shown keeps a description per drawn dialog, so back() is the latest
// one.
class DeleteAndFindWindows : public testing::AppDialogsTest {
protected:
    DeleteAndFindWindows() : AppDialogsTest(374, 240) {}

    // Adds a finished download to the list and returns its id. The parse result is dereferenced
    // unchecked, so the address must stay a valid one. next_id is advanced here, which keeps the
    // ids of several rows apart.
    std::uint64_t row(const std::string& name) {
        const auto address = *engine::Url::parse("http://127.0.0.1:9/file.bin");
        app->items.push_back(model::Item::create(app->next_id++, address, folder.path() / name, {}));
        app->items.back().status = model::Status::Complete;
        return app->items.back().id;
    }
};

TEST_F(DeleteAndFindWindows, DeleteQuestionAnswersByKeyAndGrowsWithItsLines) {
    const std::uint64_t a = row("a.bin"), b = row("b.bin");
    // Left out of the question on purpose: 3 items after Escape and 1 after Enter show that only
    // the asked rows go.
    row("c.bin");
    app->remove_downloads({a, b}, false);
    frame_of_dialogs();
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().title, "Confirm deletion of downloads");
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{374, 146})) << "two lines: no growth";
    EXPECT_TRUE(dialogs->shown.back().floating);
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->delete_confirmation);
    EXPECT_EQ(app->items.size(), 3U) << "Escape deletes nothing";

    app->remove_downloads({a, b}, false);
    // Ticked on the open question itself, before the frame that takes Enter, because the answer
    // carries it into settings.confirm_delete.
    app->delete_confirmation->dont_show_again = true;
    frame_of_dialogs();
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->delete_confirmation);
    EXPECT_EQ(app->items.size(), 1U) << "Enter answers Yes";
    EXPECT_FALSE(app->settings.confirm_delete);

    // A name that wraps the question to five lines.
    app->settings.confirm_delete = true;
    const std::uint64_t long_one = row(std::string(40, 'w') + " " + std::string(40, 'x') + " " + std::string(40, 'y') + " " +
                                       std::string(40, 'z'));
    app->remove_downloads({long_one}, false);
    frame_of_dialogs();
    // The growth is stored by the frame that draws the question, so the window's size is checked
    // only after one more frame: 146 + 26 = 172.
    EXPECT_EQ(memory::ui_state::get_grow(confirm_delete_id), 26);
    frame_of_dialogs();
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{374, 146 + 26}));
}

TEST(FindButtonPlace, WidensEvenlyAndStaysBetweenTheEdgeAndCancel) {
    // The button widens about its middle: at 83 it is 10 wider than 73 and starts 5 further left,
    // at 68. At 179 that would give 20 and end at 199, so the limit of 190 moves it to 11.
    const std::pair<float, float> cases[] = {{73, 73}, {83, 68}, {117, 51}, {179, 11}};
    for (const auto& [width, left] : cases) {
        EXPECT_EQ(find_button_x(width), left) << width;
        EXPECT_LE(find_button_x(width) + width, 190) << width;
    }
}

TEST_F(DeleteAndFindWindows, FindRunsOnlyWithATextAndAPlace) {
    row("archive.zip");
    app->execute_command(app::command_of(app::CommandKind::Find), {});
    frame_of_dialogs();
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().title, "Find file");
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_TRUE(app->find_dialog) << "Enter does nothing while the text is blank";
    app->find_dialog->text = "ZIP";
    app->find_dialog->in_name = false;
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_TRUE(app->find_dialog) << "nor with no place ticked";
    app->find_dialog->in_name = true;
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->find_dialog);
    // "ZIP" finds "archive.zip", so the search ignores case.
    EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{app->items[0].id});
    // Escape arrives in the reopened window's first frame and still closes it.
    app->execute_command(app::command_of(app::CommandKind::Find), {});
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->find_dialog);
}

}  // namespace
}  // namespace harvel::ui::dialogs
