// The scheduler window's state without a display: Apply only on a
// difference, the App's queues followed while the window keeps its own
// order and removals, the new queue's name, deleting, starting and
// stopping, the files page's moves, and the download limits' texts.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <tuple>

#include "app/scheduler/queue_files.h"
#include "app/scheduler/scheduler_state.h"
#include "model/schedule/queue_names.h"

namespace harvel::app::scheduler {
namespace {

namespace chrono = std::chrono;
using Ids = std::vector<std::uint64_t>;

constexpr chrono::year_month_day today{chrono::year(2026), chrono::December, chrono::day(15)};

// The built-in queues take rows 0 and 1, so the first name passed in is at row 2, the index most
// tests below use.
std::vector<model::Queue> queues_with(std::initializer_list<std::string> own) {
    std::vector<model::Queue> queues = model::builtin_queues();
    for (const std::string& name : own) queues.push_back(model::Queue::create(name, false));
    return queues;
}

// Opens the window on default settings, so a difference found later comes from the test's own
// edits.
SchedulerState opened(const std::vector<model::Queue>& queues) { return new_state(queues, model::Settings{}, today); }

// Turns the actions into short texts so that one comparison checks both their kinds and their
// order. Apply shows no content here; a test that needs its value takes it from the variant.
std::vector<std::string> kinds(const std::vector<SchedulerAction>& actions) {
    std::vector<std::string> out;
    for (const SchedulerAction& action : actions) {
        if (const auto* start = std::get_if<Start>(&action)) out.push_back("Start " + start->name);
        if (const auto* stop = std::get_if<Stop>(&action)) out.push_back("Stop " + stop->name);
        if (std::holds_alternative<Apply>(action)) out.emplace_back("Apply");
    }
    return out;
}

TEST(SchedulerApply, OnlyADifferenceFromTheLastApplyIsHandedOver) {
    std::vector<model::Queue> queues = queues_with({"Night"});
    queues[0].running = true;  // a running queue opens as a plain working copy
    SchedulerState state = opened(queues);
    EXPECT_FALSE(apply_enabled(state));
    std::vector<SchedulerAction> actions;
    apply(state, actions);
    EXPECT_TRUE(actions.empty()) << "opening and closing writes nothing";

    // The edit goes into the form's text, not into the queue. Apply has to run it through the
    // form's rules, which is why 150 arrives as 99 below.
    state.forms[2].files_text = "150";
    state.limits_on = true;
    EXPECT_TRUE(apply_enabled(state));
    apply(state, actions);
    ASSERT_EQ(kinds(actions), std::vector<std::string>{"Apply"});
    // This refers to an element inside the vector, so it is read before apply gets the vector
    // again: an added action could move the elements.
    const AppliedValue& value = std::get<Apply>(actions[0]).value;
    EXPECT_EQ(value.queues[2].files_at_once, 99U);
    EXPECT_TRUE(value.limits_on);
    // The App's queue was running, yet the value handed over says it is not. Running is the App's
    // own state, and the window does not send it back.
    EXPECT_FALSE(value.queues[0].running);
    // The first apply made its value the new point of comparison, so this one finds no difference.
    apply(state, actions);
    EXPECT_EQ(actions.size(), 1U) << "the same value is not handed over twice";
    EXPECT_FALSE(apply_enabled(state));
}

TEST(SchedulerFollow, TheAppsChangesMergeWithTheWindowsOwn) {
    struct Case {
        const char* what;
        Ids window;  // the working ids after the user's edits
        Ids app;     // the App's ids now (it had 1, 2, 3 when the window opened)
        Ids shown;
    };
    // The merge needs three lists: the ids last seen in the App, the window's and the App's now.
    // With {1, 3} here and {1, 2, 3, 4} there, 2 was already known and is missing here, so the
    // user removed it and it stays out; 4 was not known, so it is new and goes to the end. The
    // window's order is kept for the rest.
    const Case cases[] = {
        {"added elsewhere: at the end", {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"removed elsewhere: gone", {1, 2, 3}, {1, 3}, {1, 3}},
        {"removed here: stays out", {1, 3}, {1, 2, 3, 4}, {1, 3, 4}},
        {"reordered here: kept", {3, 1, 2}, {1, 2, 3, 4}, {3, 1, 2, 4}},
        {"unchanged there: the window's edit stands", {2}, {1, 2, 3}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<model::Queue> app_queues = queues_with({"Night"});
        app_queues[2].items = {1, 2, 3};
        SchedulerState state = opened(app_queues);
        state.queues[2].items = c.window;
        // Taken after the window's edit but before the merge, so the check below holds for rows
        // with and without an edit of the user's own.
        const bool edited = apply_enabled(state);
        app_queues[2].items = c.app;
        follow_queues(state, app_queues);
        EXPECT_EQ(state.queues[2].items, c.shown);
        EXPECT_EQ(apply_enabled(state), edited) << "a change made elsewhere alone enables no Apply";
        // Following the same queues again must be harmless: an id added the first time may not be
        // added twice, and a removed one may not return.
        follow_queues(state, app_queues);
        EXPECT_EQ(state.queues[2].items, c.shown) << "a second frame changes nothing";
    }
}

TEST(SchedulerNewQueue, TheProposedNameAndTheTypedOne) {
    SchedulerState state = opened(queues_with({"Queue # 4"}));
    ask_new_queue(state);
    // The proposal is the number of queues plus one and ignores the names in use. A name that is
    // already taken is refused only when the dialog is accepted.
    EXPECT_EQ(state.new_queue_name, "Queue # 4") << "three queues: 4, taken or not";

    struct Case {
        std::string typed;
        bool made;
        std::string kept;  // the dialog's text when it stays open
    };
    // Outer spaces are removed before the name is checked, and a refused name is put back trimmed.
    // Blanks alone therefore leave an empty text, which still means an open dialog; no text at all
    // means a closed one.
    const Case cases[] = {
        {"  Night  ", true, ""},
        {"Main download queue", false, "Main download queue"},
        {"  Main download queue ", false, "Main download queue"},
        {"   ", false, ""},
        {"main download QUEUE", true, ""},  // the window compares byte for byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SchedulerState typed = opened(queues_with({}));
        typed.new_queue_name = c.typed;
        // A selected file is a row number in the queue shown before, so it must be dropped when
        // the new queue takes over the page.
        typed.files.selected = 3;
        EXPECT_EQ(accept_queue_name(typed, today), c.made);
        if (c.made) {
            EXPECT_FALSE(typed.new_queue_name);
            ASSERT_EQ(typed.queues.size(), 3U);
            // Queues and forms are matched by index, so adding a queue has to add its form as
            // well.
            EXPECT_EQ(typed.forms.size(), 3U);
            EXPECT_EQ(typed.queues[2].name, std::string(model::scheduler::trimmed_queue_name(c.typed)));
            EXPECT_EQ(typed.queues[2].files_at_once, 4U);
            EXPECT_EQ(typed.selected_row, 2U);
            EXPECT_EQ(typed.page, SchedulePage);
            EXPECT_FALSE(typed.files.selected);
        } else {
            EXPECT_EQ(typed.new_queue_name, c.kept);
            EXPECT_EQ(typed.queues.size(), 2U);
        }
    }
}

TEST(SchedulerDelete, OwnQueuesGoAndTheRowAboveIsSelected) {
    SchedulerState state = opened(queues_with({"A", "B", "C"}));
    // Rows 0 and 1 are built in, and 5 is one past the last of the five queues. None can be
    // deleted, and asking anyway must not open the question.
    for (const std::size_t row : {0U, 1U, 5U}) {
        choose_row(state, row);
        EXPECT_FALSE(delete_enabled(state)) << row;
        ask_delete(state);
        EXPECT_FALSE(state.delete_question) << row;
    }
    choose_row(state, 4);
    ask_delete(state);
    ASSERT_TRUE(state.delete_question);
    EXPECT_EQ(*state.delete_question, "Delete the queue \"C\"? Its downloads stay in the list.");
    // Row 0 would also exist in the next queue, so a selection left standing would silently point
    // at another queue's file.
    state.files.selected = 0;
    answer_delete(state, true);
    EXPECT_FALSE(state.delete_question);
    EXPECT_EQ(state.queues.size(), 4U);
    EXPECT_EQ(state.forms.size(), 4U);
    EXPECT_EQ(state.queues.back().name, "B");
    // C was at row 4, so the selection moves up to B at row 3.
    EXPECT_EQ(state.selected_row, 3U);
    EXPECT_FALSE(state.files.selected);

    ask_delete(state);
    answer_delete(state, false);
    EXPECT_EQ(state.queues.size(), 4U) << "No keeps it";
    // A question whose queue went meanwhile does nothing.
    ask_delete(state);
    // The two lists are shortened together to keep their indexes matched. Row 3 is still selected
    // but only rows 0 to 2 remain, so the answer must find no queue to delete instead of using the
    // stale row.
    state.queues.pop_back();
    state.forms.pop_back();
    answer_delete(state, true);
    EXPECT_EQ(state.queues.size(), 3U);
}

TEST(SchedulerStartStop, StartNowAppliesFirstAndTheButtonsFollowTheRunningNames) {
    SchedulerState state = opened(queues_with({}));
    // The running names are passed in separately because the window's own copies do not tell which
    // queues run.
    const std::vector<std::string> running{"Main download queue"};
    choose_row(state, 0);
    EXPECT_FALSE(start_enabled(state, running));
    EXPECT_TRUE(stop_enabled(state, running));
    std::vector<SchedulerAction> actions;
    stop_now(state, actions);
    EXPECT_EQ(kinds(actions), std::vector<std::string>{"Stop Main download queue"});

    actions.clear();
    state.new_queue_name = "Night";
    // Accepting the name also selects the new queue, so the buttons and start_now below act on
    // "Night".
    ASSERT_TRUE(accept_queue_name(state, today));
    EXPECT_TRUE(start_enabled(state, running));
    start_now(state, actions);
    // The order matters: the App looks a queue up by its name and does not know "Night" until the
    // apply has been carried out.
    EXPECT_EQ(kinds(actions), (std::vector<std::string>{"Apply", "Start Night"}));
    actions.clear();
    start_now(state, actions);
    EXPECT_EQ(kinds(actions), std::vector<std::string>{"Start Night"}) << "nothing new to apply";

    // A row just past the last queue has no queue behind it, so neither button may be enabled.
    choose_row(state, state.queues.size());
    EXPECT_FALSE(start_enabled(state, running));
    EXPECT_FALSE(stop_enabled(state, running));
}

TEST(SchedulerOpening, AQueuesPageWithTheRowCutToTheLastQueue) {
    SchedulerState state = opened(queues_with({"A"}));
    state.files.selected = 2;
    // Three queues are open, so row 9 is cut to 2, the last one.
    open_on_queue(state, 9, FilesPage);
    EXPECT_EQ(state.selected_row, 2U);
    EXPECT_EQ(state.page, FilesPage);
    EXPECT_FALSE(state.files.selected);
    open_on_queue(state, 0, SchedulePage);
    EXPECT_EQ(std::tie(state.selected_row, state.page), std::make_tuple(std::size_t{0}, std::uint8_t{SchedulePage}));
}

TEST(SchedulerFiles, MovesAndRemovalsWorkOnTheShownIds) {
    constexpr std::uint64_t a = 1, b = 2, c = 3, x = 9;  // x names no download
    const std::set<std::uint64_t> downloads{a, b, c};
    const HasDownload has = [&](std::uint64_t id) { return downloads.contains(id); };
    struct Case {
        const char* what;
        Ids ids;
        std::uint64_t selected;
        int step;  // +1 down, -1 up, 0 remove
        Ids after;
        std::optional<std::uint64_t> selection;
    };
    // The selection counts shown rows, while the items also hold ids that are not shown. In {a, x,
    // b} the rows are a and b: moving a down swaps it with b and leaves x in the middle, and
    // removing row 1 takes out b, not the x at index 1. A move takes the selection along; a
    // removal clears it.
    const Case cases[] = {
        {"up from B", {a, b, c}, 1, -1, {b, a, c}, 0},
        {"down from A", {a, b, c}, 0, +1, {b, a, c}, 1},
        {"down on the last: nothing", {a, b, c}, 2, +1, {a, b, c}, 2},
        {"up on the first: nothing", {a, b, c}, 0, -1, {a, b, c}, 0},
        {"down over an unshown id", {a, x, b}, 0, +1, {b, x, a}, 1},
        {"removed", {a, x, b}, 1, 0, {a, x}, std::nullopt},
        {"the only row removed", {a}, 0, 0, {}, std::nullopt},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        SchedulerState state = opened(queues_with({"Q"}));
        choose_row(state, 2);
        state.queues[2].items = t.ids;
        state.files.selected = t.selected;
        // The shown rows are worked out before the change, since they are what turns the selected
        // row into an id.
        const Ids rows = file_rows(state, has);
        if (t.step == 0) {
            remove_file(state, rows);
        } else {
            move_file(state, rows, t.step);
        }
        EXPECT_EQ(state.queues[2].items, t.after);
        EXPECT_EQ(state.files.selected, t.selection);
    }
    SchedulerState state = opened(queues_with({"Q"}));
    choose_row(state, 2);
    state.queues[2].items = {a, b, c};
    state.files.selected = 1;
    // The second argument is the number of shown rows. Row 1 of 3 can go both ways, row 2 is the
    // last and cannot go down, and with nothing selected all three buttons are off.
    EXPECT_EQ(file_buttons(state, 3), (FileButtons{.down = true, .up = true, .remove = true}));
    state.files.selected = 2;
    EXPECT_EQ(file_buttons(state, 3), (FileButtons{.down = false, .up = true, .remove = true}));
    state.files.selected.reset();
    EXPECT_EQ(file_buttons(state, 3), FileButtons{});
    EXPECT_TRUE(file_rows(opened(queues_with({})), has).empty()) << "row 0 is the main queue, empty";
}

TEST(SchedulerLimits, BoxesKeepDigitsAndApplyWithTheirFallbacks) {
    struct Case {
        std::string mb, hours;
        std::string mb_kept, hours_kept;
        std::uint32_t mb_value, hours_value;
    };
    // Cleaning keeps only digits and at most six of them for the megabytes, so "1234567" becomes
    // "123456" and "-3" becomes 3. An empty box stays empty on screen but is applied as 200 or 5,
    // and a zero stays visible but is applied as 1.
    const Case cases[] = {
        {"1234567", "12a", "123456", "12", 123456, 12},
        {"", "", "", "", 200, 5},
        {"0", "0", "0", "0", 1, 1},
        {"+5", "-3", "5", "3", 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mb + " / " + c.hours);
        SchedulerState state = opened(queues_with({}));
        state.mb_text = c.mb;
        state.hours_text = c.hours;
        // Runs before the value is taken, so the numbers checked below come from the cleaned
        // texts.
        clean_limit_texts(state);
        EXPECT_EQ(std::tie(state.mb_text, state.hours_text), std::tie(c.mb_kept, c.hours_kept));
        const AppliedValue value = applied_value(state);
        EXPECT_EQ(std::tie(value.mb, value.hours), std::tie(c.mb_value, c.hours_value));
    }
    model::Settings settings;
    settings.limits_on = true;
    // Seven is not the fallback of 200, so finding it again proves that it was read from the
    // settings.
    settings.limits_mb = 7;
    SchedulerState state = new_state(queues_with({}), settings, today);
    state.limits_on = false;
    const AppliedValue value = applied_value(state);
    EXPECT_FALSE(value.limits_on);
    EXPECT_EQ(value.mb, 7U) << "unticking keeps the values";
}

}  // namespace
}  // namespace harvel::app::scheduler
