// Queues and schedules: the reading rules as one table for each record
// (object and array form, from text and from a parsed value), their round
// trips, the built-in queues and moving a failed row to the back.

#include "model/records/queue.h"

#include <gtest/gtest.h>

#include "model/tests/record_rig.h"

namespace harvel::model {
namespace {

// Rows with a function expect the text to be read and then inspect the value; the others name the
// error that has to come back.
TEST(ScheduleReading, EveryKeyDefaultsAndEachValueKeepsItsForm) {
    // Reading checks the form of a value, not its sense: [25, 61, 0] is kept as a time and 256 is
    // refused only because it doesn't fit in a byte. Code that uses start_at can't assume a real
    // time of day. An array of days must have exactly seven entries, and a year may be negative. A
    // turn_off is read as a plain string or as an object with null, but an unknown name such as
    // Restart is an error and doesn't fall back to a default.
    const rig::ReadCase<Schedule> cases[] = {
        {"{}", "", [](const Schedule& s) { EXPECT_EQ(s, Schedule{}); }},
        {"[]", "", [](const Schedule& s) { EXPECT_EQ(s, Schedule{}); }},
        {R"({"turn_off": "Sleep"})", "", [](const Schedule& s) { EXPECT_EQ(s.turn_off, TurnOff::Sleep); }},
        {R"({"turn_off": {"Hibernate": null}})", "",
         [](const Schedule& s) { EXPECT_EQ(s.turn_off, TurnOff::Hibernate); }},
        {R"({"turn_off": "Restart"})", "unknown variant `Restart`, expected one of `ShutDown`, `Sleep`, `Hibernate`"},
        {R"({"start_at": [25, 61, 0]})", "",
         [](const Schedule& s) { EXPECT_EQ(s.start_at, (TimeOfDay{25, 61, 0})); }},
        {R"({"start_at": [256, 0, 0]})", "invalid value"},
        {R"({"stop_at": [1, 2]})", "invalid length 2"},
        {R"({"days": [true, false, true]})", "invalid length 3"},
        {R"({"days": [false, true, true, true, true, true, false]})", "",
         [](const Schedule& s) { EXPECT_FALSE(s.days[0] || s.days[6]); }},
        {R"({"once": [-44, 3, 31]})", "",
         [](const Schedule& s) { EXPECT_EQ(s.once, (OnceDate{-44, 3, 31})); }},
        {R"({"retries": 10, "open_when_done": "/bin/true", "wake": true})", "",
         [](const Schedule& s) {
             EXPECT_EQ(s.retries, 10u);
             EXPECT_EQ(s.open_when_done, "/bin/true");
             EXPECT_TRUE(s.wake);
         }},
        {R"([true, [8, 0, 0]])", "",
         [](const Schedule& s) {
             // In the array form the position decides: the first element is start_on_startup and
             // the second start_at. Reordering the fields of the record would change what such
             // arrays mean.
             EXPECT_TRUE(s.start_on_startup);
             EXPECT_EQ(s.start_at, (TimeOfDay{8, 0, 0}));
             // Elements missing at the end take their defaults, and a day is on by default.
             EXPECT_TRUE(s.days[3]);
         }},
        {R"({"hang_up": 1})", "invalid type: integer"},
    };
    rig::read_each<Schedule>(cases);
}

TEST(QueueReading, TheFirstFourKeysAreRequiredAndTheScheduleDefaults) {
    // In the array form the first four elements are needed and the schedule may be left out, so
    // length 4 is read and length 3 refused, though the error speaks of 5 elements. Nothing is
    // converted to make a number fit: -1 and 1.5 are errors.
    const rig::ReadCase<Queue> cases[] = {
        {R"({"name": "Q", "files_at_once": 2, "items": [3, 1], "sync": false})", "",
         [](const Queue& q) {
             // The items keep the order of the text, 3 before 1, because that order is the queue's
             // own.
             EXPECT_EQ(q.items, (std::vector<std::uint64_t>{3, 1}));
             EXPECT_EQ(q.schedule, Schedule{});
             // The text gives no such key, so a queue that has just been read counts as not
             // running.
             EXPECT_FALSE(q.running);
         }},
        {R"({"name": "Q", "items": [], "sync": false})", "missing field `files_at_once`"},
        {R"({"name": "Q", "files_at_once": 2, "items": []})", "missing field `sync`"},
        {R"(["Q", 2, [], true])", "", [](const Queue& q) { EXPECT_TRUE(q.sync); }},
        {R"(["Q", 2, []])", "invalid length 3, expected struct Queue with 5 elements"},
        {R"(["Q", 2, [], true, {"wake": true}])", "", [](const Queue& q) { EXPECT_TRUE(q.schedule.wake); }},
        {R"({"name": "Q", "files_at_once": -1, "items": [], "sync": false})", "invalid value"},
        {R"({"name": "Q", "files_at_once": 1, "items": [1.5], "sync": false})", "invalid type: floating point"},
    };
    rig::read_each<Queue>(cases);
}

// A new field should be set here to something other than its default. With the default, a key lost
// in writing or reading would be filled in again and the comparison would still pass.
TEST(QueueWriting, AQueueWithEveryScheduleValueReadsBackTheSame) {
    Queue queue = Queue::create("Nightly", true);
    queue.items = {4, 9};
    queue.schedule.start_at = TimeOfDay{23, 30, 0};
    queue.schedule.stop_at = TimeOfDay{6, 0, 5};
    queue.schedule.days = {false, true, true, true, true, true, false};
    queue.schedule.retries = 3;
    queue.schedule.once = OnceDate{2026, 12, 15};
    queue.schedule.open_when_done = "/home/user/done.sh";
    queue.schedule.turn_off = TurnOff::ShutDown;
    queue.schedule.force_close = true;
    const std::string written = rig::indented(queue);
    EXPECT_EQ(rig::read_text<Queue>(written).value(), queue);
    EXPECT_EQ(rig::read_parsed<Queue>(written).value(), queue);
    // Writing the queue again must give the same text, which also catches a change in key order or
    // layout that comparing two queues can't see.
    EXPECT_EQ(rig::indented(rig::read_text<Queue>(written).value()), written);
    // Of the two forms the reader takes for turn_off, the plain string is the one that gets
    // written.
    EXPECT_NE(written.find(R"("turn_off": "ShutDown")"), std::string::npos) << written;

    // The keys are read back by Python, a second reader that doesn't share this code, and compared
    // with the record's own table. The ASSERT has to come before *keys is used.
    auto keys = rig::python_keys(written);
    ASSERT_TRUE(keys) << keys.error();
    EXPECT_EQ(*keys, rig::table_keys<Queue>());
    // The schedule is written by itself for the same check against its own table.
    keys = rig::python_keys(rig::indented(queue.schedule));
    ASSERT_TRUE(keys) << keys.error();
    EXPECT_EQ(*keys, rig::table_keys<Schedule>());
}

TEST(QueueBuiltins, TheTwoQueuesAListStartsWith) {
    const auto queues = builtin_queues();
    // Stops the test if the count is wrong, since queues[0] and queues[1] are read without a
    // bounds check.
    ASSERT_EQ(queues.size(), 2u);
    // The order is part of the result: the main queue comes first and the synchronizing one
    // second.
    EXPECT_EQ(queues[0].name, "Main download queue");
    EXPECT_FALSE(queues[0].sync);
    EXPECT_EQ(queues[1].name, "Synchronization queue");
    EXPECT_TRUE(queues[1].sync);
    for (const Queue& queue : queues) {
        EXPECT_EQ(queue.files_at_once, 4u);
        EXPECT_TRUE(queue.items.empty());
        EXPECT_EQ(queue.schedule, Schedule{});
    }
}

TEST(QueueMoveToBack, OnlyAMemberMovesAndTheOthersKeepTheirOrder) {
    struct MoveCase {
        std::vector<std::uint64_t> items;
        std::uint64_t id;
        std::vector<std::uint64_t> after;
    };
    // Moving 1 in {1, 2, 3} gives {2, 3, 1}, and 3 is already last, so nothing changes. The id 7
    // isn't in the queue and must not be added by the move, and an empty queue stays empty.
    const MoveCase cases[] = {
        {{1, 2, 3}, 1, {2, 3, 1}},
        {{1, 2, 3}, 2, {1, 3, 2}},
        {{1, 2, 3}, 3, {1, 2, 3}},
        {{1, 2, 3}, 7, {1, 2, 3}},
        {{}, 1, {}},
    };
    for (const MoveCase& c : cases) {
        Queue queue = Queue::create("Q", false);
        queue.items = c.items;
        queue.move_to_back(c.id);
        EXPECT_EQ(queue.items, c.after) << c.id;
    }
}

}  // namespace
}  // namespace harvel::model
