// The progress window's Rename field as the record keeps it: the field
// following the row, the 3-second commit, typing back to the applied name,
// clearing a set name, a refused name, and the name still waiting when the
// window closes.

#include <gtest/gtest.h>

#include "app/progress/rename_field.h"

namespace harvel::app::progress {
namespace {

ProgressWindow synced(std::optional<std::string> row_name) {
    ProgressWindow window = ProgressWindow::new_state(3, true);
    sync_rename_field(window, row_name);
    return window;
}

void type(ProgressWindow& window, std::string text, double now) {
    window.rename_text = std::move(text);
    rename_text_changed(window, now);
}

TEST(progress_rename, TheFieldFollowsTheRowUntilTheUserTypes) {
    ProgressWindow window = synced("old.bin");
    EXPECT_EQ(window.rename_text, "old.bin");
    EXPECT_TRUE(window.rename_saved);
    type(window, "new.bin", 10);
    sync_rename_field(window, std::string("other.bin"));
    EXPECT_EQ(window.rename_text, "new.bin") << "a waiting commit keeps what was typed";
}

TEST(progress_rename, AValidNameCommitsOnceThreeSecondsAfterTheLastChange) {
    ProgressWindow window = synced(std::nullopt);
    type(window, "clip.mkv", 10);
    EXPECT_TRUE(rename_confirm_enabled(window, true));
    ASSERT_TRUE(rename_wait(window, 12).has_value());
    EXPECT_NEAR(*rename_wait(window, 12), 1, 1e-9);
    EXPECT_FALSE(window.pending_rename);
    EXPECT_FALSE(rename_wait(window, 13).has_value());
    ASSERT_TRUE(window.pending_rename);
    EXPECT_EQ(window.pending_rename->name, "clip.mkv");
    EXPECT_TRUE(window.rename_saved);
    EXPECT_EQ(window.take_pending({}), ProgressAction{Rename{"clip.mkv"}});
    EXPECT_FALSE(rename_wait(window, 20).has_value());
    EXPECT_FALSE(window.pending_rename) << "committed once";
}

TEST(progress_rename, WhatCommitsAndWhatDoesNot) {
    struct Case {
        const char* what;
        std::optional<std::string> row_name;
        std::vector<std::string> typed;
        bool confirm;                       // Confirm enabled after the typing
        std::optional<Rename> committed;    // after Confirm, or nothing
    };
    const Case cases[] = {
        {"typed back to the applied name", "a.bin", {"ab.bin", "a.bin"}, false, std::nullopt},
        {"a set name cleared hands over no renaming", "a.bin", {""}, true, Rename{std::nullopt}},
        {"empty with no name set", std::nullopt, {"x", ""}, false, std::nullopt},
        {"a refused character", std::nullopt, {"a:b"}, false, std::nullopt},
        {"a new name", std::nullopt, {"b.bin"}, true, Rename{"b.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressWindow window = synced(c.row_name);
        double now = 1;
        for (const std::string& text : c.typed) type(window, text, now += 0.5);
        EXPECT_EQ(rename_confirm_enabled(window, true), c.confirm);
        EXPECT_EQ(commit_rename_now(window, true), c.committed.has_value());
        EXPECT_EQ(window.pending_rename, c.committed);
        EXPECT_FALSE(rename_wait(window, now + 5).has_value());
        EXPECT_EQ(window.pending_rename, c.committed) << "nothing more after the wait";
    }
}

TEST(progress_rename, ARefusedNameSaysWhyAndAWaitingNameIsCommittedOnClose) {
    const auto refused = check_rename_text("a:b");
    ASSERT_TRUE(refused.problem);
    EXPECT_EQ(name_problem_text(*refused.problem), "This character is not allowed in a file name");

    ProgressWindow window = synced(std::nullopt);
    type(window, "clip.mkv", 10);
    commit_waiting_rename(window);
    ASSERT_TRUE(window.pending_rename);
    EXPECT_EQ(window.pending_rename->name, "clip.mkv");

    ProgressWindow invalid = synced(std::nullopt);
    type(invalid, "a:b", 10);
    commit_waiting_rename(invalid);
    EXPECT_FALSE(invalid.pending_rename);
}

}  // namespace
}  // namespace harvel::app::progress
