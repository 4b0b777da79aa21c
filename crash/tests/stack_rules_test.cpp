// The rules a report reads stacks by: cleaned names, the thread shown,
// the freeze verdict and the signature two reports of one fault share.

#include "crash/report/stack_rules.h"

#include <gtest/gtest.h>

namespace harvel::crash {
namespace {

// A frame with a raw, uncleaned function name. The default module is the one analysis_of() lists,
// but that alone does not make a frame the program's own: the signature cases also look at the
// name, as other::helper() shows.
DumpFrame named(std::string function, std::string module = "harvel") {
    return {.function = std::move(function), .file = std::nullopt, .line = std::nullopt, .module = std::move(module),
            .offset = 0x10};
}

// A frame with no debug information. Only its module and offset are left to judge it by, and
// without a module not even that.
DumpFrame nameless(std::optional<std::string> module, std::uint64_t offset = 0x2a) {
    return {.function = std::nullopt, .file = std::nullopt, .line = std::nullopt, .module = std::move(module),
            .offset = offset};
}

// The default crashing thread is 1, the id most of these tests give their thread. A test whose
// threads have other ids thereby gets a crashing thread that is not in the list.
DumpAnalysis analysis_of(std::vector<DumpThread> threads, std::optional<std::uint32_t> crashing = 1) {
    DumpAnalysis analysis;
    analysis.crashing_thread = crashing;
    analysis.threads = std::move(threads);
    analysis.modules = {ModuleRecord{.name = "harvel", .version = {}, .debug_file = {}, .debug_id = {}, .base = 0,
                                     .size = 0}};
    return analysis;
}

// A freeze measured over wall milliseconds, of which cpu were spent running. main is false, so the
// thread is found by ui_thread alone unless a test changes that.
Freeze freeze_of(std::uint64_t wall, std::uint64_t cpu, std::uint32_t ui_thread = 1) {
    return {.ui_thread = ui_thread, .main = false, .seconds = 9,
            .busy = Busy{.wall_ms = wall, .cpu_ms = cpu, .faults = std::nullopt}, .step = "drawing"};
}

TEST(StackRules, NamesAreCleanedOfTemplatesParametersAndClosures) {
    // Template arguments and parameter lists are cut, and a closure is named after the function
    // that holds it. The parentheses of an anonymous namespace are no parameter list and stay.
    // Where the name starts with a bracketed type, the content of the brackets is kept and the
    // method after them dropped, so "&<harvel::x::Y>::z" gives "harvel::x::Y".
    const struct {
        std::string_view raw, cleaned;
    } cases[] = {
        {"harvel::ui::Table<harvel::model::Item>::draw()::{lambda()#1}::operator()() const", "harvel::ui::Table::draw"},
        {"harvel::app::crash_test(std::basic_string_view<char, std::char_traits<char> >)", "harvel::app::crash_test"},
        {"<qrv_app::App as core::ops::drop::Drop>::drop", "qrv_app::App as core::ops::drop::Drop"},
        {"&<harvel::x::Y>::z", "harvel::x::Y"},
        {"main", "main"},
        {"harvel::app::(anonymous namespace)::hang_for_test()", "harvel::app::(anonymous namespace)::hang_for_test"},
        {"std::vector<int, std::allocator<int> >::push_back(int const&)", "std::vector::push_back"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_function_name(c.raw), c.cleaned) << c.raw;
}

TEST(StackRules, LibraryAndPanicFrames) {
    for (const std::string_view name : {"memcpy", "std::thread::join", "__gnu_cxx::x", "__cxxabiv1::__terminate",
                                        "asio::detail::scheduler::run", "harvel::crash::fatal"})
        EXPECT_TRUE(is_library_frame(name)) << name;
    for (const std::string_view name : {"harvel::app::crash_test", "qrv_app::list::draw", "other::thing"})
        EXPECT_FALSE(is_library_frame(name)) << name;
    // harvel::crash::fatal is in both lists, as a library frame and as panic machinery. A function
    // that merely has panic in its name, such as report_panic, is not machinery.
    for (const std::string_view name : {"harvel::crash::fatal", "std::terminate", "__cxxabiv1::__terminate", "__cxa_throw"})
        EXPECT_TRUE(is_panic_machinery_frame(name)) << name;
    EXPECT_FALSE(is_panic_machinery_frame("harvel::app::report_panic"));
    // The result is the index of the machinery frame itself, found although its raw name still has
    // parameters. With no such frame it is 0, the same as for one at the very top, so 0 does not
    // tell that a panic was found.
    EXPECT_EQ(panic_entry_index({named("a::b"), named("harvel::crash::fatal(std::string_view)"), named("c::d")}), 1u);
    EXPECT_EQ(panic_entry_index({named("a::b")}), 0u);
}

TEST(StackRules, TheFreezeThreadIsTheWindowThreadOrTheFirstOnTheMainThread) {
    // No thread has id 1, the crashing thread by default, which is why the Crash lookups further
    // down find nothing.
    const DumpAnalysis analysis = analysis_of({{.id = 7, .name = "worker", .frames = {}}, {.id = 9, .name = {}, .frames = {}}});
    MonitorRecords records;
    EXPECT_EQ(report_thread(CrashReason::Freeze, records, &analysis), nullptr);
    records.freeze = freeze_of(0, 0, 9);
    EXPECT_EQ(report_thread(CrashReason::Freeze, records, &analysis), &analysis.threads[1]);
    // With ui_thread 0 and main false the record points at no thread. Once main is set, the first
    // thread in the list is taken, whatever its id.
    records.freeze->ui_thread = 0;
    EXPECT_EQ(report_thread(CrashReason::Freeze, records, &analysis), nullptr);
    records.freeze->main = true;
    EXPECT_EQ(report_thread(CrashReason::Freeze, records, &analysis), &analysis.threads[0]);
    EXPECT_EQ(report_thread(CrashReason::Crash, records, &analysis), nullptr);
    EXPECT_EQ(report_thread(CrashReason::Crash, records, nullptr), nullptr);
    EXPECT_EQ(thread_label(analysis.threads[0]), "worker (7)");
    EXPECT_EQ(thread_label(analysis.threads[1]), "9");
}

TEST(StackRules, FreezeVerdicts) {
    const DumpFrame futex = named("futex_wait", "libc.so.6");
    const DumpFrame busy = named("harvel::ui::draw_list");
    const DumpFrame read_file = named("NtReadFile", "ntdll.dll");
    const DumpFrame runtime = nameless("VCRUNTIME140.dll");
    const DumpFrame system = nameless("ntdll.dll");
    const DumpFrame own = nameless("harvel");
    const DumpFrame nowhere = nameless(std::nullopt);
    // Below 1000 ms of wall time nothing is decided. From there 600 ms of CPU in 1000 is
    // RanAllAlong even with a waiting call on top. At 300 or less the top frame decides: a wait
    // gives Waiting, running code gives TooBusy. 301 and 400 fall between the two and stay
    // Unclear. A nameless frame is judged by its module, so ntdll.dll counts as waiting, but
    // VCRUNTIME140.dll and the program itself count as running.
    const struct {
        std::uint64_t wall, cpu;
        const DumpFrame* top;
        FreezeKind kind;
    } cases[] = {
        {999, 999, &busy, FreezeKind::Unclear},       {1000, 600, &futex, FreezeKind::RanAllAlong},
        {1000, 300, &busy, FreezeKind::TooBusy},      {1000, 301, &busy, FreezeKind::Unclear},
        {1000, 100, &futex, FreezeKind::Waiting},     {1000, 100, &read_file, FreezeKind::Waiting},
        {1000, 100, &runtime, FreezeKind::TooBusy},   {1000, 100, &system, FreezeKind::Waiting},
        {1000, 100, &nowhere, FreezeKind::Unclear},   {1000, 100, &own, FreezeKind::TooBusy},
        {1000, 400, &system, FreezeKind::Unclear},    {1000, 100, nullptr, FreezeKind::Unclear},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_freeze(freeze_of(c.wall, c.cpu), c.top, "harvel"), c.kind) << c.wall << " " << c.cpu;
    // 1000 of 1000 would be RanAllAlong, but without the measurement even a clearly running top
    // frame gives no verdict.
    Freeze unmeasured = freeze_of(1000, 1000);
    unmeasured.busy.reset();
    EXPECT_EQ(classify_freeze(unmeasured, &busy, "harvel"), FreezeKind::Unclear);
}

TEST(StackRules, AnIdleWindowAtTheSnapshot) {
    MonitorRecords records;
    records.freeze = freeze_of(9000, 10);
    // Frames are listed innermost first. The sleep alone could belong to any code;
    // wait_for_frame() below it marks it as the window's own pause between frames.
    const DumpAnalysis sleeping = analysis_of({{.id = 1, .name = {}, .frames = {
        named("clock_nanosleep", "libc.so.6"), named("std::this_thread::sleep_for<long, std::ratio<1l, 1000l> >(x)"),
        named("harvel::ui::host::WindowHost::wait_for_frame()")}}});
    EXPECT_TRUE(is_gui_loop_frame(sleeping.threads[0].frames));
    EXPECT_TRUE(window_idle_at_snapshot(CrashReason::Freeze, records, &sleeping));
    EXPECT_EQ(crash_signature(CrashReason::Freeze, records, &sleeping), "freeze over before the snapshot");
    // The wait inside glfw is not the loop's own sleep, so is_gui_loop_frame says no, yet the
    // window still counts as idle. The same stack under Crash does not, since idleness is asked
    // only of a freeze.
    const DumpAnalysis waiting = analysis_of({{.id = 1, .name = {}, .frames = {named("glfwWaitEventsTimeout", "libglfw.so.3")}}});
    EXPECT_FALSE(is_gui_loop_frame(waiting.threads[0].frames));
    EXPECT_TRUE(window_idle_at_snapshot(CrashReason::Freeze, records, &waiting));
    EXPECT_FALSE(window_idle_at_snapshot(CrashReason::Crash, records, &waiting));
}

TEST(StackRules, Signatures) {
    // memcpy and harvel::crash are skipped as library frames. other::helper() is passed over too,
    // because a frame of the program's own comes further down.
    const DumpThread crashed{.id = 1, .name = {}, .frames = {
        named("memcpy", "libc.so.6"), named("harvel::crash::write_minidump()"), named("other::helper()"),
        named("harvel::app::crash_test(std::string_view)"), named("main")}};
    // report_panic() is the program's own but stands above fatal, so it belongs to the reporting.
    // The search starts below the machinery and ends at Worker::run.
    const DumpThread panicked{.id = 1, .name = {}, .frames = {
        named("harvel::app::report_panic()"), named("harvel::crash::fatal(std::string_view)"),
        named("std::terminate()"), named("harvel::engine::Worker::run()")}};
    const DumpThread only_std{.id = 1, .name = {}, .frames = {
        named("harvel::crash::fatal(x)"), named("std::a()"), named("__gnu_cxx::b()")}};
    // The harvel name in libother.so does not count as the program's own, as its module is
    // another. With no own frame left, the first frame that is no library frame names the fault.
    const DumpThread foreign{.id = 1, .name = {}, .frames = {
        named("other::first()"), named("another::second()"), named("harvel::app::x()", "libother.so")}};
    const DumpThread unnamed{.id = 1, .name = {}, .frames = {nameless("libc.so.6", 0x1f)}};
    MonitorRecords none;
    MonitorRecords with_panic;
    with_panic.panic = Panic{.message = "m", .location = "src/a.cpp:42:13", .thread = "main", .backtrace = ""};
    MonitorRecords busy;
    busy.freeze = freeze_of(10000, 100);
    // With no usable frame the panic's location stands in, without its column. A freeze with no
    // freeze record has no thread to show, so it stays unknown although the stack is there. 100 ms
    // of CPU in 10000 with the program on top is TooBusy, which has a signature of its own. A
    // reason outside the handled ones is worded as a crash.
    const struct {
        CrashReason reason;
        const MonitorRecords* records;
        std::optional<DumpThread> thread;
        std::string_view signature;
    } cases[] = {
        {CrashReason::Crash, &none, crashed, "crash in harvel::app::crash_test"},
        {CrashReason::Panic, &none, panicked, "panic in harvel::engine::Worker::run"},
        {CrashReason::Panic, &with_panic, only_std, "panic in src/a.cpp:42"},
        {CrashReason::Crash, &none, foreign, "crash in other::first"},
        {CrashReason::Crash, &none, unnamed, "crash in libc.so.6+0x1f"},
        {CrashReason::Crash, &none, std::nullopt, "crash in unknown"},
        {CrashReason::Freeze, &none, crashed, "freeze in unknown"},
        {CrashReason::Freeze, &busy, DumpThread{.id = 1, .name = {}, .frames = {nameless("harvel")}},
         "freeze while the computer was busy"},
        {static_cast<CrashReason>(7), &none, crashed, "crash in harvel::app::crash_test"},
    };
    for (const auto& c : cases) {
        const DumpAnalysis analysis = analysis_of(c.thread ? std::vector{*c.thread} : std::vector<DumpThread>{});
        EXPECT_EQ(crash_signature(c.reason, *c.records, &analysis), c.signature);
    }
    // Only a numeric column after a numeric line is cut: 42:13 loses the 13, while a lone 42 is
    // kept as the line. In 4x:1y neither part is a number, so the text stays whole.
    const struct {
        std::string_view location, signature;
    } locations[] = {{"a.cpp:42:13", "exit in a.cpp:42"}, {"a.cpp:42", "exit in a.cpp:42"},
                     {"nowhere", "exit in nowhere"}, {"a.cpp:4x:1y", "exit in a.cpp:4x:1y"}};
    for (const auto& c : locations) {
        MonitorRecords records;
        records.panic = Panic{.message = "", .location = std::string(c.location), .thread = "", .backtrace = ""};
        EXPECT_EQ(crash_signature(CrashReason::Exit, records, nullptr), c.signature);
    }
}

}  // namespace
}  // namespace harvel::crash
