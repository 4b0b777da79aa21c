// The fixed lists name this build's own libraries: libstdc++ and its ABI
// runtime, Asio, our crash code, and the window host's frame loop.

#include "crash/report/stack_rules.h"

#include <array>
#include <cstdio>

namespace harvel::crash {
namespace {

// Tested as prefixes of cleaned names. "std::" and "__gnu_cxx::" must stay the first two entries:
// crash_signature takes them by index to step past standard library frames after a panic's entry.
constexpr std::array<std::string_view, 6> library_prefixes = {
    "std::", "__gnu_cxx::", "__cxxabiv1::", "asio::", "asio::detail::", "harvel::crash::"};

// Searched as case-sensitive substrings of the top frame's raw name, hence both "Wait" and "wait".
// One word covers a family: "select" also matches pselect64.
constexpr std::array<std::string_view, 19> wait_words = {
    "Wait", "wait", "Sleep", "sleep", "Delay", "futex", "psynch", "poll", "select", "Recv",
    "recv", "NtRead", "IoCompletion", "accept", "semaphore", "park", "lock_slow", "syscall", "mach_msg"};

// The window host's two frame-loop functions: the wait for the next frame
// and the frame that runs the interface and paints.
constexpr std::string_view window_host_namespace = "harvel::ui::host::WindowHost::";
constexpr std::array<std::string_view, 2> frame_loop_functions = {"wait_for_frame", "frame"};
constexpr std::string_view message_wait = "glfwWaitEvents";
constexpr std::string_view closure_marker = "{lambda(";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool is_thread_sleep(std::string_view cleaned) {
    // Expects a cleaned name: std::this_thread::sleep_for<long, std::ratio<1l, 1000l>>(...) ends
    // in "sleep_for" only once its template arguments and parameters are gone.
    return cleaned.starts_with("std::this_thread::") && (cleaned.ends_with("sleep_for") || cleaned.ends_with("sleep_until"));
}

bool is_frame_loop(std::string_view cleaned) {
    if (!cleaned.starts_with(window_host_namespace)) return false;
    const std::string_view function = cleaned.substr(window_host_namespace.size());
    for (const std::string_view name : frame_loop_functions)
        if (function == name) return true;
    return false;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Null stands both for no thread and for a thread without frames, so callers need a single test.
const DumpFrame* top_frame_of(const DumpThread* thread) {
    return thread && !thread->frames.empty() ? &thread->frames.front() : nullptr;
}

// Takes the first module of the dump as the program itself. The view points into `analysis`, which
// must outlive it.
std::optional<std::string_view> program_module(const DumpAnalysis* analysis) {
    if (!analysis || analysis->modules.empty()) return std::nullopt;
    return analysis->modules.front().name;
}

// Turns the program's module name into the namespace its own code is expected under: "my-tool.exe"
// gives "my_tool". The name is cut at its first dot, and a name without one is kept whole.
std::string program_unit(const DumpAnalysis* analysis) {
    const auto module = program_module(analysis);
    if (!module) return "harvel";
    std::string unit(module->substr(0, module->find('.')));
    for (char& c : unit)
        if (c == '-') c = '_';
    return unit;
}

// Drops a trailing column so that only file and line remain: "src/a.cpp:42:7" becomes
// "src/a.cpp:42". With a single colon, as in "src/a.cpp:42", the number is the line and stays; a
// tail that isn't all digits also leaves the text as it is.
std::string shortened_location(const std::string& location) {
    const auto colon = location.rfind(':');
    if (colon == std::string::npos) return location;
    const std::string_view tail = std::string_view(location).substr(colon + 1);
    for (const char c : tail)
        if (c < '0' || c > '9') return location;
    if (location.substr(0, colon).find(':') == std::string::npos) return location;
    return location.substr(0, colon);
}

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// The reason as the signature's first word; a value outside 0-3 is a crash.
std::string_view word(CrashReason reason) { return reason_word(reason); }

bool is_freeze(CrashReason reason) { return reason == CrashReason::Freeze; }

// The parameter list's "(": C++ names an anonymous namespace in brackets
// too, and that one is part of the name.
std::size_t parameters_at(std::string_view raw) {
    constexpr std::string_view anonymous = "(anonymous namespace)";
    for (std::size_t at = raw.find('('); at != std::string_view::npos; at = raw.find('(', at + 1)) {
        // In "harvel::(anonymous namespace)::run(int)" the bracket at 8 opens the namespace, so
        // the search resumes after its closing bracket and returns 34, the one before "int".
        if (!raw.substr(at).starts_with(anonymous)) return at;
        at += anonymous.size() - 1;
    }
    return std::string_view::npos;
}

}  // namespace

std::string clean_function_name(std::string_view raw) {
    std::string_view text = raw.substr(0, parameters_at(raw));
    while (!text.empty() && (text.front() == '<' || text.front() == '&')) text.remove_prefix(1);
    // Copies only what lies outside angle brackets; the depth count handles nesting, so "Map<Key,
    // List<Item>>::find" becomes "Map::find".
    std::string flat;
    int depth = 0;
    for (const char c : text) {
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0) flat.push_back(c);
    }
    // "(" cut the closure marker's own bracket already: look for its stem.
    const std::string stem = std::string("::") + std::string(closure_marker.substr(0, closure_marker.size() - 1));
    // Cuts at the first closure, so nested closures all fold into the named function around them,
    // and a crash inside a lambda compares equal to one in that function.
    if (const auto closure = flat.find(stem); closure != std::string::npos) flat.resize(closure);
    while (flat.ends_with("::")) flat.resize(flat.size() - 2);
    return flat;
}

bool is_library_frame(std::string_view cleaned) {
    if (!contains(cleaned, "::")) return true;
    for (const std::string_view prefix : library_prefixes)
        if (cleaned.starts_with(prefix)) return true;
    return false;
}

bool is_panic_machinery_frame(std::string_view cleaned) {
    return cleaned.starts_with("harvel::crash::fatal") || cleaned.starts_with("std::terminate") ||
           cleaned.starts_with("__cxxabiv1::__terminate") || contains(cleaned, "__cxa_throw");
}

// The 0 returned without a match is also a valid index, so a caller starts at the top of the stack
// in that case and can't tell it from a match there.
std::size_t panic_entry_index(const std::vector<DumpFrame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].function && is_panic_machinery_frame(clean_function_name(*frames[i].function))) return i;
    return 0;
}

// The result points into `analysis->threads` and lasts only as long as that vector is unchanged.
// Null means that no thread can be named, and callers must expect it.
const DumpThread* report_thread(CrashReason reason, const MonitorRecords& records, const DumpAnalysis* analysis) {
    if (!analysis) return nullptr;
    if (is_freeze(reason)) {
        if (!records.freeze) return nullptr;
        // An id of 0 counts as not recorded. When the id is 0 or matches no thread in the dump,
        // the first thread stands in, but only if the freeze record has `main` set.
        if (records.freeze->ui_thread != 0)
            for (const DumpThread& thread : analysis->threads)
                if (thread.id == records.freeze->ui_thread) return &thread;
        if (!analysis->threads.empty() && records.freeze->main) return &analysis->threads.front();
        return nullptr;
    }
    if (!analysis->crashing_thread) return nullptr;
    for (const DumpThread& thread : analysis->threads)
        if (thread.id == *analysis->crashing_thread) return &thread;
    return nullptr;
}

std::string thread_label(const DumpThread& thread) {
    if (thread.name) return *thread.name + " (" + std::to_string(thread.id) + ")";
    return std::to_string(thread.id);
}

bool is_gui_loop_frame(const std::vector<DumpFrame>& frames) {
    std::vector<std::string> names;
    for (const DumpFrame& frame : frames) {
        if (!frame.function) continue;
        std::string cleaned = clean_function_name(*frame.function);
        // C frames such as the system's own sleep call lie above the C++ ones and are passed over,
        // as are frames without a name. The order of the two kept names matters: the sleep first,
        // then the loop function that called it.
        if (!contains(cleaned, "::")) continue;
        names.push_back(std::move(cleaned));
        if (names.size() == 2) break;
    }
    return names.size() == 2 && is_thread_sleep(names[0]) && is_frame_loop(names[1]);
}

bool window_idle_at_snapshot(CrashReason reason, const MonitorRecords& records, const DumpAnalysis* analysis) {
    if (!is_freeze(reason) || !records.freeze) return false;
    const DumpThread* thread = report_thread(reason, records, analysis);
    if (!thread) return false;
    // The whole stack is searched, since system frames usually lie above the GLFW call. It needs
    // its own test because its name has no "::" and is_gui_loop_frame would skip it.
    for (const DumpFrame& frame : thread->frames)
        if (frame.function && contains(*frame.function, message_wait)) return true;
    return is_gui_loop_frame(thread->frames);
}

// Weighs the processor time used against the time passed, then uses the top frame to settle the
// lower shares. With 700 ms of work in 1000 ms the share is 0.7 and the stack isn't looked at;
// under one second of wall time no verdict is given.
FreezeKind classify_freeze(const Freeze& freeze, const DumpFrame* top_frame,
                           std::optional<std::string_view> program_module_name) {
    if (!freeze.busy || freeze.busy->wall_ms < 1000) return FreezeKind::Unclear;
    const double share = static_cast<double>(freeze.busy->cpu_ms) / static_cast<double>(freeze.busy->wall_ms);
    if (share >= 0.6) return FreezeKind::RanAllAlong;
    if (!top_frame) return FreezeKind::Unclear;
    if (top_frame->function) {
        for (const std::string_view wait : wait_words)
            if (contains(*top_frame->function, wait)) return FreezeKind::Waiting;
        // A named function that isn't a wait, yet got little processor time, points to a thread
        // that wanted to run and wasn't given the chance. Shares between 0.3 and 0.6 prove neither
        // case.
        return share <= 0.3 ? FreezeKind::TooBusy : FreezeKind::Unclear;
    }
    if (share > 0.3) return FreezeKind::Unclear;
    // Without a function name the module decides. At a share of 0.1, a top frame in the program or
    // in the vcruntime library reads as TooBusy, and one in another known module as Waiting. This
    // comparison is false for a frame without a module, which the next test then catches.
    if (program_module_name && top_frame->module == *program_module_name) return FreezeKind::TooBusy;
    if (!top_frame->module) return FreezeKind::Unclear;
    if (ascii_lower(*top_frame->module).starts_with("vcruntime")) return FreezeKind::TooBusy;
    return FreezeKind::Waiting;
}

std::string crash_signature(CrashReason reason, const MonitorRecords& records, const DumpAnalysis* analysis) {
    // Tested first because an idle stack says nothing about what held the window; naming a
    // function from it would group unrelated freezes.
    if (window_idle_at_snapshot(reason, records, analysis))
        return std::string(word(reason)) + " over before the snapshot";
    const DumpThread* thread = report_thread(reason, records, analysis);
    std::size_t first = 0;
    if (is_freeze(reason) && records.freeze) {
        if (classify_freeze(*records.freeze, top_frame_of(thread), program_module(analysis)) == FreezeKind::TooBusy)
            return "freeze while the computer was busy";
    } else if (reason == CrashReason::Panic && thread) {
        // Frames above the entry belong to whatever ran after the panic began, so the search for a
        // culprit starts at the entry.
        const std::size_t entry = panic_entry_index(thread->frames);
        first = entry;
        const auto standard = [](const DumpFrame& frame) {
            if (!frame.function) return false;
            const std::string cleaned = clean_function_name(*frame.function);
            return cleaned.starts_with(library_prefixes[0]) || cleaned.starts_with(library_prefixes[1]);
        };
        while (first < thread->frames.size() && standard(thread->frames[first])) ++first;
        if (first >= thread->frames.size()) first = entry;
    }
    std::optional<std::string> chosen;
    if (thread) {
        const auto module = program_module(analysis);
        const std::string unit = program_unit(analysis);
        std::optional<std::string> first_candidate;
        for (std::size_t i = first; i < thread->frames.size() && !chosen; ++i) {
            const DumpFrame& frame = thread->frames[i];
            // Once the program's module is known, frames of other modules, or of none, can't
            // supply the name.
            if (!frame.function || (module && frame.module != *module)) continue;
            std::string cleaned = clean_function_name(*frame.function);
            if (is_library_frame(cleaned)) continue;
            const std::string_view segment = std::string_view(cleaned).substr(0, cleaned.find("::"));
            // The program's own namespace wins over nearer code: with unit "harvel" and frames
            // foo::parse, then harvel::ui::draw, the signature names harvel::ui::draw. foo::parse
            // is used only if no such frame follows.
            if (segment == unit || segment.starts_with("qrv_")) chosen = cleaned;
            else if (!first_candidate) first_candidate = std::move(cleaned);
        }
        if (!chosen) chosen = std::move(first_candidate);
    }
    if (!chosen) {
        // Fallbacks run from most to least telling: the panic's source location, then module and
        // offset of the thread's very top frame, such as "libfoo.so+0x1a2b", then "unknown".
        if (records.panic) {
            chosen = shortened_location(records.panic->location);
        } else if (const DumpFrame* top = top_frame_of(thread)) {
            chosen = top->module.value_or("?") + "+" + hex(top->offset);
        } else {
            chosen = "unknown";
        }
    }
    return std::string(word(reason)) + " in " + *chosen;
}

}  // namespace harvel::crash
