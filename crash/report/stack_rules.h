#pragma once
// How a report reads the stacks of a dump: names cleaned for comparing,
// library and panic-machinery frames, the thread shown first, the verdict
// on a freeze, whether the window had come back before the snapshot, and
// the one-line signature that two reports of one fault share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crash/analyze/dump_analysis.h"
#include "crash/crash_reason.h"
#include "crash/monitor_records.h"

namespace harvel::crash {

enum class FreezeKind { RanAllAlong, Waiting, TooBusy, Unclear };

// Template arguments, parameters and closure parts dropped:
// "harvel::ui::Table<Item>::draw::{lambda()#1}::operator()() const" gives
// "harvel::ui::Table::draw". An anonymous namespace keeps its brackets.
std::string clean_function_name(std::string_view raw);

// A name without "::" (a C function) or under the standard library, the
// runtime, the lock library or our own crash code.
bool is_library_frame(std::string_view cleaned);

// Our fatal call, the terminate handlers, a throw.
bool is_panic_machinery_frame(std::string_view cleaned);

// The first frame with a panic-machinery name; 0 without one.
std::size_t panic_entry_index(const std::vector<DumpFrame>& frames);

// The thread the report and the signature look at, in `analysis`.
const DumpThread* report_thread(CrashReason reason, const MonitorRecords& records,
                                const DumpAnalysis* analysis);

// "name (id)", or the id alone.
std::string thread_label(const DumpThread& thread);

// The window thread sleeps between frames: its first two names with "::"
// are the standard library's sleep and one of the window host's loop
// functions.
bool is_gui_loop_frame(const std::vector<DumpFrame>& frames);

// The frame that held the window had ended before the dump was taken.
bool window_idle_at_snapshot(CrashReason reason, const MonitorRecords& records, const DumpAnalysis* analysis);

FreezeKind classify_freeze(const Freeze& freeze, const DumpFrame* top_frame,
                           std::optional<std::string_view> program_module);

std::string crash_signature(CrashReason reason, const MonitorRecords& records, const DumpAnalysis* analysis);

}  // namespace harvel::crash
