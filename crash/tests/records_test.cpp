// The records as the monitor gets them: written with their keys in order
// and nothing else, read back strictly, and kept by the monitor as the
// latest of each kind with its three marks.

#include "crash/records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "crash/monitor_records.h"

namespace harvel::crash {
namespace {

// The session that session_text spells out field for field, so a change to one needs the same
// change in the other. The quote in exe makes the writer escape a character, started is negative
// to show the sign survives, and the empty renderer is also what a body without that key reads as.
Session sample_session() {
    return {.version = "1.2.3",
            .commit = "abc",
            .install = "portable",
            .os = "linux",
            .os_version = "12",
            .arch = "x86_64",
            .language = "system",
            .dark = true,
            .pid = 1234,
            .exe = "/opt/h\"x",
            .started = -5,
            .renderer = "", .socket_note = ""};
}

// In this raw string the backslash before the quote is part of the JSON, where sample_session()
// has the bare quote character. The key order here is the order the writer must use, since the
// texts are compared byte for byte.
constexpr std::string_view session_text =
    R"({"version":"1.2.3","commit":"abc","install":"portable","os":"linux","os_version":"12",)"
    R"("arch":"x86_64","language":"system","dark":true,"pid":1234,"exe":"/opt/h\"x","started":-5,)"
    R"("renderer":"","socket_note":""})";

TEST(Records, WrittenCompactlyInKeyOrder) {
    EXPECT_EQ(write_session(sample_session()), session_text);
    EXPECT_EQ(
        write_panic({"boom", "src/a.cpp:1:2", "main", "0: f\n1: g"}),
        R"({"message":"boom","location":"src/a.cpp:1:2","thread":"main","backtrace":"0: f\n1: g"})");
    // An optional that holds nothing is written as null under its key, not left out. The next case
    // shows the same for faults inside a Busy that is present.
    EXPECT_EQ(
        write_freeze({.ui_thread = 7, .main = true, .seconds = 12, .busy = {}, .step = "draw"}),
        R"({"ui_thread":7,"main":true,"seconds":12,"busy":null,"step":"draw"})");
    EXPECT_EQ(
        write_freeze({.ui_thread = 0,
                      .main = true,
                      .seconds = 3,
                      .busy = Busy{.wall_ms = 500, .cpu_ms = 20, .faults = {}},
                      .step = ""}),
        R"({"ui_thread":0,"main":true,"seconds":3,"busy":{"wall_ms":500,"cpu_ms":20,"faults":null},"step":""})");
    EXPECT_EQ(write_app_state({3, 1, 2, {}, 1.25f}),
              R"({"downloads":3,"running":1,"queues":2,"windows":[],"scale":1.25})");
    // 1.1f widened to double is 1.10000002384..., so the expected 1.1 holds only if the number is
    // written in the shortest form that gives the float back. 1.25f above is exact in binary and
    // would not show the difference.
    EXPECT_EQ(
        write_app_state({0, 0, 0, {"add-url", "options"}, 1.1f}),
        R"({"downloads":0,"running":0,"queues":0,"windows":["add-url","options"],"scale":1.1})");
    // JSON has no NaN, so the scale becomes null. The reader refuses a null scale, so such a
    // record can be written but does not read back.
    EXPECT_EQ(write_app_state({0, 0, 0, {}, NAN}),
              R"({"downloads":0,"running":0,"queues":0,"windows":[],"scale":null})");
    // The byte 0xFF occurs nowhere in valid UTF-8, and the write then yields no text at all
    // instead of a damaged one.
    EXPECT_FALSE(write_panic({"\xFF", "", "", ""}));
}

TEST(Records, SessionBodiesReadStrictly) {
    // Swaps the first occurrence of a piece of session_text. The piece must be there exactly as
    // written: a failed find gives npos, and replace then throws out_of_range.
    const auto with = [](std::string_view from, std::string_view to) {
        std::string text(session_text);
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const Session without_renderer = sample_session();
    Session largest_pid = sample_session();
    largest_pid.pid = 4294967295u;
    struct Case {
        std::string body;
        std::optional<Session> read;
    };
    // Space around the object and unknown keys, even nested ones, are accepted. A repeated key is
    // refused even with the same value, and so is anything after the closing brace. Only renderer
    // is dropped without harm, yet a null in its place is refused. For pid, 4294967295 (2^32 - 1)
    // still reads and 4294967296 does not.
    const Case cases[] = {
        {std::string(session_text), sample_session()},
        {" \n" + std::string(session_text) + "\t ", sample_session()},
        {with(R"(,"renderer":"")", ""), without_renderer},
        {with(R"("dark":true,)", R"("dark":true,"extra":{"deep":[1,null]},)"), sample_session()},
        {with(R"("pid":1234)", R"("pid":1234,"pid":1234)"), std::nullopt},
        {with(R"("pid":1234,)", ""), std::nullopt},
        {with(R"("pid":1234)", R"("pid":-1)"), std::nullopt},
        {with(R"("pid":1234)", R"("pid":4294967296)"), std::nullopt},
        {with(R"("pid":1234)", R"("pid":4294967295)"), largest_pid},
        {with(R"("pid":1234)", R"("pid":"1234")"), std::nullopt},
        {with(R"("dark":true)", R"("dark":1)"), std::nullopt},
        {with(R"("renderer":"")", R"("renderer":null)"), std::nullopt},
        {std::string(session_text) + "x", std::nullopt},
        {std::string(session_text) + "{}", std::nullopt},
        {R"(["1.2.3","abc","portable","linux","12","x86_64","system",true,1234,"/opt/h\"x",-5,""])",
         std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_session(c.body), c.read) << c.body;
}

TEST(Records, FreezeAndAppStateReadWithTheirOptionalKeys) {
    // The keys may come in another order than the writer's, and a missing main or step reads as
    // false or empty.
    EXPECT_EQ(read_freeze(R"({"seconds":9,"ui_thread":4})"),
              (Freeze{.ui_thread = 4, .main = false, .seconds = 9, .busy = {}, .step = ""}));
    EXPECT_EQ(read_freeze(R"({"ui_thread":4,"seconds":9,"busy":null})")->busy, std::nullopt);
    EXPECT_EQ(read_freeze(R"({"ui_thread":4,"seconds":9,"busy":{"wall_ms":1,"cpu_ms":2}})")->busy,
              (Busy{.wall_ms = 1, .cpu_ms = 2, .faults = {}}));
    // A busy object that lacks cpu_ms fails the whole freeze; it is not treated as an absent busy.
    EXPECT_FALSE(read_freeze(R"({"ui_thread":4,"seconds":9,"busy":{"wall_ms":1}})"));
    EXPECT_FALSE(read_freeze(R"({"ui_thread":4,"seconds":-9})"));

    const std::string state =
        R"({"downloads":3,"running":1,"queues":2,"windows":["a"],"scale":1.1})";
    EXPECT_EQ(read_app_state(state), (AppState{3, 1, 2, {"a"}, 1.1f}));
    EXPECT_EQ(read_app_state(*write_app_state({1, 2, 3, {}, 0.3f}))->scale, 0.3f);
    EXPECT_FALSE(
        read_app_state(R"({"downloads":3,"running":1,"queues":2,"windows":[],"scale":null})"));
    // 1e39 is a valid JSON number but lies above the largest float, about 3.4e38, so it is refused
    // instead of becoming infinity.
    EXPECT_FALSE(
        read_app_state(R"({"downloads":3,"running":1,"queues":2,"windows":[],"scale":1e39})"));
    EXPECT_FALSE(read_app_state(R"({"downloads":3,"running":1,"queues":2,"scale":1})"));
    EXPECT_FALSE(
        read_app_state(R"({"downloads":3,"running":1,"queues":2,"windows":[1],"scale":1})"));
}

TEST(MonitorRecords, LatestOfEachKindAndTheMarks) {
    MonitorRecords records;
    apply_monitor_message(records, 1, session_text);
    apply_monitor_message(records, 6,
                          R"({"downloads":1,"running":0,"queues":0,"windows":[],"scale":1})");
    apply_monitor_message(records, 4, "ignored body");
    EXPECT_EQ(records.session, sample_session());
    EXPECT_TRUE(records.app_state);
    EXPECT_TRUE(records.answers_again);

    // A Freeze that does not read still marks the freeze.
    apply_monitor_message(records, 3, R"({"ui_thread":1})");
    // Message 3 also takes back the mark that message 4 set above, so answers_again tells which of
    // the two came last, while frozen stays set to the end of the test.
    EXPECT_FALSE(records.freeze);
    EXPECT_TRUE(records.frozen);
    EXPECT_FALSE(records.answers_again);

    // A bad body leaves no older record standing in for it.
    apply_monitor_message(records, 1, R"({"version":"2"})");
    EXPECT_FALSE(records.session);

    // 0 and 7 lie just outside the kinds 1 to 6. The body is a readable session, so a kind wrongly
    // taken for 1 would show up in records.session.
    for (const std::uint32_t unknown : {0u, 7u, 1000u})
        apply_monitor_message(records, unknown, session_text);
    EXPECT_FALSE(records.session);
    EXPECT_FALSE(records.closing);
    apply_monitor_message(records, 2,
                          R"({"message":"m","location":"l","thread":"t","backtrace":""})");
    apply_monitor_message(records, 5, {});
    EXPECT_EQ(records.panic, (Panic{"m", "l", "t", ""}));
    EXPECT_TRUE(records.closing);
    EXPECT_TRUE(records.frozen);
}

}  // namespace
}  // namespace harvel::crash
