// "Files already there" over the headless harness: Yes uses the files;
// No, Escape and Enter go back; nothing asked answers nothing; the others
// are counted in a line of their own, and a long path is cut with its
// whole text as the tip.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "i18n/bidi.h"
#include "memory_support.h"
#include "ui/dialogs/existing_files/existing_files_window.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

// Compares whole texts, so a path that was cut is not found. Isolate marks around the painted text
// are stripped first, or they would spoil the match.
bool drew(const widgets::PaintRecord& record, std::string_view text) {
    return std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && i18n::strip_isolate(item.text) == text;
    });
}

class ExistingFiles : public MemoryTest {
protected:
    // Clears the store so that no state kept by an earlier test reaches this one's first pass.
    void SetUp() override {
        MemoryTest::SetUp();
        theme::set_dark_mode(false);
        memory::ui_store().clear_for_test();
    }
    // Every call overwrites answer and tip, so a test sees the last pass only. The tip is copied
    // out while the pass still runs.
    widgets::PaintRecord draw() {
        return recorded_frame(window, [&](memory::WidgetUi& ui) {
            answer = existing_files_body(ui, question, {0, 0});
            tip = ui.memory().tip;
        });
    }

    HeadlessWindow window{480, 220};
    app::ExistingFilesQuestion question{.path = "show/episode 1.mkv", .others = 2};
    // None of the body's answers (0 nothing yet, 1 Yes, 2 No), so a body that never ran cannot
    // pass for one that answered 0.
    std::uint8_t answer = 9;
    std::optional<memory::TipRequest> tip;
};

TEST_F(ExistingFiles, YesUsesTheFilesAndEverythingElseGoesBack) {
    const auto record = draw();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(drew(record, "show/episode 1.mkv"));
    EXPECT_TRUE(drew(record, "and 2 other files"));

    // The points are places in the 480 x 220 window with the body drawn at its corner; moving a
    // button means moving them too.
    click_at(window, 330, 182, [&] { draw(); });
    EXPECT_EQ(answer, 1) << "Yes";
    click_at(window, 412, 182, [&] { draw(); });
    EXPECT_EQ(answer, 2) << "No";
    for (const host::Key key : {host::Key::Escape, host::Key::Enter}) {
        tap(window, key, [&] { draw(); });
        EXPECT_EQ(answer, 2) << static_cast<int>(key);
    }
}

TEST_F(ExistingFiles, TheOthersAreCountedAndALongPathIsCut) {
    question.others = 1;
    EXPECT_TRUE(drew(draw(), "and 1 other file"));
    question.others = 0;
    auto record = draw();
    EXPECT_FALSE(std::any_of(record.begin(), record.end(),
                             [](const widgets::PaintedItem& item) { return item.text.starts_with("and "); }));

    // 306 characters, far more than a 480 point window can show on one line.
    question.path = "a/" + std::string(300, 'x') + ".mkv";
    record = draw();
    EXPECT_FALSE(drew(record, question.path)) << "cut";
    // The tip needs a resting pointer: one pass sees it arrive over the path, the clock moves 600
    // ms, and the second pass asks for the tip.
    window.push(move_to(100, 39 - 6));
    draw();
    window.advance(std::chrono::milliseconds(600));
    draw();
    ASSERT_TRUE(tip) << "the whole path as the tip";
    EXPECT_EQ(i18n::strip_isolate(tip->text), question.path);
}

}  // namespace
}  // namespace harvel::ui::dialogs
