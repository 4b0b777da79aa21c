// The crash report checked rule by rule: its opener, the body for each
// reason and freeze verdict, the thread sections and groups, the system
// lines, the modules' columns, masking of the home folder, and the exit
// report written without a dump.

#include "crash/report/crash_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "testing/temp_folder.h"

namespace harvel::crash {
namespace {

// Leaves file and line empty, so stacks differ by function name alone. The source path and the
// fallback to the module are covered in `FrameAndModuleLines`.
DumpFrame frame(std::string function) {
    return {.function = std::move(function), .file = std::nullopt, .line = std::nullopt, .module = "harvel",
            .offset = 0};
}

// Numbers the functions from 0: `frames(3)` gives `harvel::f0` to `harvel::f2`. Two calls with the
// same stem give equal stacks, which the grouping test builds on.
std::vector<DumpFrame> frames(std::size_t count, std::string_view stem = "harvel::f") {
    std::vector<DumpFrame> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(frame(std::string(stem) + std::to_string(i)));
    return out;
}

// A small complete dump: thread 1 crashed, with three frames and one module. Each test changes its
// own copy.
DumpAnalysis sample_analysis() {
    DumpAnalysis analysis;
    analysis.crash_reason = "SIGSEGV (SEGV_MAPERR)";
    analysis.crash_address = 0x10;
    analysis.crashing_thread = 1;
    analysis.threads = {{.id = 1, .name = "main", .frames = frames(3)}};
    analysis.modules = {ModuleRecord{.name = "harvel", .version = {}, .debug_file = {}, .debug_id = "ABC0", .base = 0x1000, .size = 1}};
    analysis.dump_os = "linux";
    analysis.dump_cpu = "amd64";
    analysis.cpu_count = 4;
    return analysis;
}

// The analysis is only pointed to, so it must outlive the input, and a later change to it shows in
// the next report composed. Null stands for a report without a dump.
ReportInput input_for(CrashReason reason, const DumpAnalysis* analysis = nullptr) {
    return {.records = {}, .time_text = "2025-06-01T12:34:56Z", .log_lines = {}, .dump_name = std::nullopt,
            .analysis = analysis, .reason = reason};
}

// Compares whole lines, so indentation and trailing blanks count; a line that merely contains the
// text is no match.
bool has_line(const std::string& text, std::string_view line) {
    std::istringstream lines(text);
    for (std::string got; std::getline(lines, got);)
        if (got == line) return true;
    return false;
}

// The opener is picked by the byte sum of the time text modulo 5. For `12:34:56` the sum is 1089,
// which gives index 4; one second later it is 1090 and index 0, then 1091 and index 1.
TEST(CrashReport, TheOpenerFollowsTheTimeText) {
    const std::string_view openers[] = {"// Sorry about that.", "// That wasn't supposed to happen.",
                                        "// Even download managers have bad days.", "// This one is on us.",
                                        "// Thank you for sending this; it helps."};
    for (const std::string time : {"2025-06-01T12:34:56Z", "2025-06-01T12:34:57Z", "2025-06-01T12:34:58Z"}) {
        ReportInput input = input_for(CrashReason::Exit);
        input.time_text = time;
        unsigned sum = 0;
        for (const char c : time) sum += static_cast<unsigned char>(c);
        const std::string text = compose_crash_report(input, std::nullopt);
        EXPECT_TRUE(text.starts_with("---- Harvel crash report ----\n" + std::string(openers[sum % 5]) + "\n\n"))
            << text;
        // The same input gives the same text again, so nothing in the report depends on the moment
        // it is composed.
        EXPECT_EQ(text, compose_crash_report(input, std::nullopt));
    }
}

// The cases sit on the edges where the unit changes: 59 s stays in seconds, 60 s becomes minutes
// with seconds, and from 3600 s on the seconds are dropped, so 3725 s reads `1 h 2 min`.
TEST(CrashReport, RunningForIsCountedFromTheSessionStart) {
    const struct {
        std::int64_t before;
        std::optional<std::string_view> line;
    } cases[] = {{59, "Running for: 59 s"}, {60, "Running for: 1 min 0 s"}, {3600, "Running for: 1 h 0 min"},
                 {3725, "Running for: 1 h 2 min"}, {0, "Running for: 0 s"}, {-1, std::nullopt}};
    for (const auto& c : cases) {
        ReportInput input = input_for(CrashReason::Crash);
        // 1748781296 is the input's time text, 2025-06-01T12:34:56Z, in Unix seconds, so the
        // session began `before` seconds ahead of the report.
        input.records.session = Session{.version = "1.0", .commit = "c", .install = "i", .os = "Linux",
                                        .os_version = "Debian", .arch = "x86_64", .language = "fa", .dark = true,
                                        .pid = 1, .exe = "/x", .started = 1748781296 - c.before, .renderer = "gl", .socket_note = ""};
        const std::string text = compose_crash_report(input, std::nullopt);
        EXPECT_TRUE(has_line(text, "Drawing with: gl"));
        EXPECT_TRUE(has_line(text, "Theme: dark"));
        // With -1 the session starts after the report's time, as when the clock was set back; the
        // line is then left out rather than shown negative.
        if (c.line) EXPECT_TRUE(has_line(text, *c.line)) << text;
        else EXPECT_EQ(text.find("Running for"), std::string::npos) << text;
    }
}

// The first sentence depends on two things: how much of the frozen time the thread ran, and which
// function is on top of its stack. The first table keeps a drawing function on top and varies the
// time; the later parts keep the time and vary the stack.
TEST(CrashReport, FreezeSentences) {
    DumpAnalysis analysis = sample_analysis();
    analysis.threads[0].frames = {frame("harvel::ui::draw_list()")};
    const auto freeze = [](std::uint64_t seconds, std::optional<Busy> busy) {
        return Freeze{.ui_thread = 1, .main = true, .seconds = seconds, .busy = busy, .step = "drawing"};
    };
    // The first two numbers of `Busy` are milliseconds, the span and the part of it the thread
    // ran: 8900 of 9000 reads as a loop, 3000 is stated without a verdict, 100 blames the
    // computer. The third is the page faults, named only when known. With 0 seconds there was no
    // measured freeze, so the sentence speaks of a dump asked for instead.
    const struct {
        Freeze freeze;
        std::string_view first;
    } cases[] = {
        {freeze(9, std::nullopt), "The window did not answer for 9 s: one frame never finished (a deadlock or an endless loop)."},
        {freeze(9, Busy{9000, 8900, {}}), "The window did not answer for 9 s: one frame never finished. Its thread ran all along (8.9 of 9.0 s): an endless or very long loop."},
        {freeze(9, Busy{9000, 3000, 5}), "The window did not answer for 9 s: one frame never finished. Its thread ran 3.0 of 9.0 s."},
        {freeze(9, Busy{9000, 100, 5}), "The window did not answer for 9 s: one frame never finished. Its thread ran only 0.1 of 9.0 s, and not in a wait: the computer was too busy to run Harvel, or slow to load it from disk (5 page faults meanwhile). Most likely not a bug in Harvel."},
        {freeze(9, Busy{9000, 100, {}}), "The window did not answer for 9 s: one frame never finished. Its thread ran only 0.1 of 9.0 s, and not in a wait: the computer was too busy to run Harvel, or slow to load it from disk. Most likely not a bug in Harvel."},
        {freeze(0, std::nullopt), "A dump asked for while Harvel was running (a freeze or a panic): the window thread first."},
    };
    for (const auto& c : cases) {
        ReportInput input = input_for(CrashReason::Freeze, &analysis);
        input.records.freeze = c.freeze;
        // Set for each case, so the recovery must show in both the sentence and the description,
        // whatever the verdict.
        input.records.answers_again = true;
        const std::string text = compose_crash_report(input, std::nullopt);
        EXPECT_TRUE(has_line(text, c.first)) << text;
        EXPECT_TRUE(has_line(text, "When it stopped answering, the window was at: drawing.")) << text;
        EXPECT_TRUE(has_line(text, "It answered again later.")) << text;
        EXPECT_TRUE(has_line(text, "Description: The window stopped responding (it recovered)"));
        EXPECT_TRUE(has_line(text, "-- Window thread (frozen): main (1) --")) << text;
    }
    // The same 0.1 of 9.0 s now has a wait on top of the stack, which turns the verdict from a
    // busy computer to a deadlock or a slow wait.
    analysis.threads[0].frames = {frame("futex_wait"), frame("harvel::ui::draw_list()")};
    ReportInput input = input_for(CrashReason::Freeze, &analysis);
    input.records.freeze = freeze(9, Busy{9000, 100, {}});
    EXPECT_TRUE(has_line(compose_crash_report(input, std::nullopt),
                         "The window did not answer for 9 s: one frame never finished. Its thread was waiting (it ran 0.1 of 9.0 s): a deadlock, or a wait on the disk or the network."));
    // Here the snapshot came too late: the thread is already in the window loop's own pause or in
    // the wait for events. The report must then say that the stacks don't show the cause, instead
    // of calling that wait a deadlock.
    for (const bool in_loop : {true, false}) {
        // `input` points to this analysis, so changing the frames here is enough for the next
        // report.
        analysis.threads[0].frames = in_loop ? std::vector{frame("std::this_thread::sleep_for(x)"),
                                                           frame("harvel::ui::host::WindowHost::wait_for_frame()")}
                                             : std::vector{frame("glfwWaitEventsTimeout")};
        EXPECT_TRUE(has_line(compose_crash_report(input, std::nullopt),
                             std::string("The window did not answer for 9 s, but it was ") +
                                 (in_loop ? "done with that frame" : "back to waiting for events") +
                                 " when this snapshot was taken, so the stacks below don't show what held it. Its "
                                 "thread ran 0.1 of 9.0 s while it did not answer."));
    }
}

// Threads whose first twelve frames agree share one section. The crashed thread keeps a section of
// its own ahead of them.
TEST(CrashReport, OtherThreadsAreGroupedByTheirFirstTwelveFrames) {
    DumpAnalysis analysis = sample_analysis();
    std::vector<DumpFrame> deep = frames(20);
    std::vector<DumpFrame> differs_late = deep;
    // Index 12 is the thirteenth frame, the first that no longer counts, so threads 2 and 4 still
    // fall together.
    differs_late[12] = frame("harvel::other");
    analysis.threads.push_back({.id = 2, .name = "a", .frames = deep});
    analysis.threads.push_back({.id = 3, .name = {}, .frames = frames(2, "harvel::g")});
    analysis.threads.push_back({.id = 4, .name = "b", .frames = differs_late});
    const std::string text = compose_crash_report(input_for(CrashReason::Crash, &analysis), std::nullopt);
    EXPECT_TRUE(has_line(text, "-- Thread that crashed: main (1) --"));
    EXPECT_TRUE(has_line(text, "-- 2 threads: a (2), b (4) --")) << text;
    EXPECT_TRUE(has_line(text, "-- Thread 3 --"));
    // Of 20 frames, 0 to 11 are printed and the other 8 are only counted.
    EXPECT_TRUE(has_line(text, " 11: harvel::f11"));
    EXPECT_FALSE(has_line(text, " 12: harvel::f12"));
    EXPECT_TRUE(has_line(text, "     … 8 more"));
    // The group of two stands before the single thread.
    EXPECT_LT(text.find("-- 2 threads"), text.find("-- Thread 3 --"));
    EXPECT_TRUE(has_line(text, "SIGSEGV (SEGV_MAPERR) at 0x10"));
}

// Covers the forms a frame can take, from a known function and file down to nothing but an offset,
// and then the column widths of the module list.
TEST(CrashReport, FrameAndModuleLines) {
    // Paths are cut at the source tree's own folder.
    const std::string tree = std::filesystem::path(HARVEL_TEST_DATA).parent_path().parent_path().parent_path().filename();
    std::string out;
    // Four frames: a Windows path inside the source tree, a path outside it without a line number,
    // a module without a function, and neither of them.
    write_frames(out, {{.function = "f()", .file = "C:\\src\\" + tree + "\\app\\a.cpp", .line = 7, .module = "m", .offset = 1},
                       {.function = "g()", .file = "/usr/include/c++/12/bits/x.h", .line = std::nullopt, .module = {}, .offset = 2},
                       {.function = {}, .file = {}, .line = {}, .module = "libc.so.6", .offset = 0x2a},
                       {.function = {}, .file = {}, .line = {}, .module = {}, .offset = 0xff}},
                 no_frame_limit);
    // Backslashes become slashes and what stands before the tree's folder goes. A path outside the
    // tree loses only its leading slash, and a missing line is printed as 0. Without a function
    // the module and the hex offset stand in, with `?` for an unknown module.
    EXPECT_EQ(out,
              "  0: f()\n       at " + tree + "/app/a.cpp:7\n"
              "  1: g()\n       at usr/include/c++/12/bits/x.h:0\n"
              "  2: libc.so.6 + 0x2a\n"
              "  3: ? + 0xff\n");
    DumpAnalysis analysis = sample_analysis();
    analysis.modules.push_back({.name = std::string(40, 'n'), .version = "1.2.3.4", .debug_file = {}, .debug_id = {},
                                .base = 0x7f0000000000, .size = 1});
    const std::string text = compose_crash_report(input_for(CrashReason::Crash, &analysis), std::nullopt);
    // The base has twelve hex digits, the name is padded to 32 characters and the version to 16:
    // `harvel` takes 26 blanks, and an empty version still fills its column so the debug id stays
    // in line.
    EXPECT_TRUE(has_line(text, "0x000000001000  harvel" + std::string(26, ' ') + " " + std::string(16, ' ') + " ABC0"));
    // A name over 32 characters is not cut; it pushes the later columns to the right. With no
    // debug id the padding stays at the line's end.
    EXPECT_TRUE(has_line(text, "0x7f0000000000  " + std::string(40, 'n') + " 1.2.3.4          "));
}

TEST(CrashReport, TheHomeFolderIsMasked) {
    // A home as short as `/h` is left alone.
    EXPECT_EQ(mask_user_profile("at /h/x and /h", std::string("/h")), "at /h/x and /h");
    // The home is found with either kind of slash, and the rest of each path keeps the slashes it
    // had.
    EXPECT_EQ(mask_user_profile("C:\\Users\\ann\\a and C:/Users/ann/b", std::string("C:\\Users\\ann")), "~\\a and ~/b");
    EXPECT_EQ(mask_user_profile("/home/ann/x", std::nullopt), "/home/ann/x");
    // Log lines are masked as well when the whole report is composed.
    ReportInput input = input_for(CrashReason::Exit);
    input.log_lines = {"opened /home/ann/file"};
    EXPECT_TRUE(has_line(compose_crash_report(input, std::string("/home/ann")), "opened ~/file"));
}

TEST(CrashReport, APanicWithoutADumpShowsItsOwnBacktrace) {
    // The second trace is nothing but white space and must count as none, so no heading appears
    // above an empty section.
    for (const std::string trace : {"#0 f\n#1 g\n\n", " \n"}) {
        ReportInput input = input_for(CrashReason::Panic);
        input.records.panic = Panic{.message = "boom", .location = "a.cpp:1:0", .thread = "main", .backtrace = trace};
        const std::string text = compose_crash_report(input, std::nullopt);
        EXPECT_NE(text.find("\n\nboom\n  at a.cpp:1:0\n  thread: main\n\n"), std::string::npos) << text;
        const bool shown = text.find("-- The panic's own backtrace --\n#0 f\n#1 g\n\n") != std::string::npos;
        // The blank trace is two characters long, so the size tells the two cases apart.
        EXPECT_EQ(shown, trace.size() > 2) << text;
    }
}

// Goes through the function that writes the file, not just the one that composes the text, and
// checks place, name, content and mode.
TEST(CrashReport, AnExitWithoutDumpLandsInTheCrashesFolder) {
    const testing::TempFolder data;
    MonitorRecords records;
    records.app_state = AppState{.downloads = 3, .running = 1, .queues = 2, .windows = {"main", "options"}, .scale = 1.25f};
    const CrashReport report = write_crash_report(std::nullopt, CrashReason::Exit, records, data.path(), {});
    EXPECT_EQ(report.report_path.parent_path(), data.path() / "crashes");
    EXPECT_TRUE(report.report_path.filename().string().ends_with("-exit.txt"));
    // Without an analysis there is no function or module to name, hence `unknown`.
    EXPECT_EQ(report.signature, "exit in unknown");
    const std::string text = testing::read_file(report.report_path);
    EXPECT_EQ(text, report.text);
    EXPECT_TRUE(has_line(text, "Harvel ended without closing normally, and no crash was caught (it may have been ended from outside, or the system stopped it)."));
    EXPECT_TRUE(has_line(text, "Downloads: 3 (1 running), queues: 2"));
    EXPECT_TRUE(has_line(text, "Windows open: main, options"));
    EXPECT_TRUE(has_line(text, "Display scale: 1.25"));
    // These lines draw on a dump, so without one they must be missing altogether, not printed
    // empty.
    for (const std::string_view absent : {"Dump: ", "-- Thread", "CPU: ", "OS (dump)", "-- Modules --"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    struct stat status {};
    ASSERT_EQ(::stat(report.report_path.c_str(), &status), 0);
    // Readable and writable by the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace harvel::crash
