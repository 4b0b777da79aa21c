// Composing the report section by section and writing it.

#include "crash/report/crash_report.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <map>

#include "crash/report/stack_rules.h"
#include "i18n/atomic_save.h"
#include "logging/log_tail.h"
#include "logging/logger.h"

namespace harvel::crash {
namespace {

constexpr std::string_view report_target = "qrv_crash::report";
// Both the number of frames compared when threads are grouped and the number printed for each
// group.
constexpr std::size_t other_thread_frames = 12;

constexpr std::string_view openers[] = {"Sorry about that.", "That wasn't supposed to happen.",
                                        "Even download managers have bad days.", "This one is on us.",
                                        "Thank you for sending this; it helps."};

// The folder names a source path is cut at: our source tree, then the
// standard library's headers.
#ifndef HARVEL_SOURCE_FOLDER
#define HARVEL_SOURCE_FOLDER "harvel"
#endif
constexpr std::string_view source_markers[] = {"/" HARVEL_SOURCE_FOLDER "/", "/usr/include/c++/12/"};

std::string hex(std::uint64_t value) {
    // Room for the longest result: "0x", 16 digits and the closing zero make 19.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Fills up to a column width with spaces. A longer text is kept whole, not cut, so the columns
// after it shift to the right.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

// Milliseconds as seconds with one decimal: 12340 gives "12.3".
std::string tenths(std::uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    return text;
}

// The fewest digits that read back as the same float, without an exponent: 1.25 gives "1.25" and 1
// gives "1". The longest finite float fits the buffer in this form, so the error code is not
// looked at.
std::string shortest(float value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Reads back the form utc_now() writes. The count of 7 means that six numbers and the closing
// letter were found, and the letter has to be Z; anything else gives none.
std::optional<std::int64_t> parse_utc(std::string_view text) {
    std::tm parts{};
    char zone = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return static_cast<std::int64_t>(::timegm(&parts));
}

// Shows the two largest units and drops the rest: 59 gives "59 s", 3599 gives "59 min 59 s" and
// 7325 gives "2 h 2 min".
std::string duration_text(std::int64_t seconds) {
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds < 3600) return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    return std::to_string(seconds / 3600) + " h " + std::to_string((seconds % 3600) / 60) + " min";
}

// Explains a freeze in words. With a measured length it first asks whether the window was idle
// again when the dump was taken, because the stacks then say nothing about the cause; otherwise it
// judges by the processor time used and the top frame. The remarks on the step and the recovery
// follow either way.
std::string freeze_diagnosis(const ReportInput& input) {
    const MonitorRecords& records = input.records;
    std::string out;
    if (records.freeze && records.freeze->seconds != 0) {
        const Freeze& freeze = *records.freeze;
        const std::string seconds = std::to_string(freeze.seconds);
        // Reads freeze.busy without a check, so it may be called only where busy is known to be
        // there. 300 ms of processor time in 12000 ms gives "0.3 of 12.0 s".
        const auto busy = [&freeze] {
            return tenths(freeze.busy->cpu_ms) + " of " + tenths(freeze.busy->wall_ms) + " s";
        };
        const DumpThread* window = report_thread(input.reason, records, input.analysis);
        if (window_idle_at_snapshot(input.reason, records, input.analysis)) {
            const bool done = window && is_gui_loop_frame(window->frames);
            out = "The window did not answer for " + seconds + " s, but it was " +
                  (done ? "done with that frame" : "back to waiting for events") +
                  " when this snapshot was taken, so the stacks below don't show what held it.";
            if (freeze.busy) out += " Its thread ran " + busy() + " while it did not answer.";
        } else {
            out = "The window did not answer for " + seconds + " s: one frame never finished";
            const DumpFrame* top = window && !window->frames.empty() ? &window->frames.front() : nullptr;
            std::optional<std::string_view> program;
            // The first module's name is passed on as the program's own.
            if (input.analysis && !input.analysis->modules.empty()) program = input.analysis->modules.front().name;
            // Without the thread's processor time a loop cannot be told from a wait, so both are
            // named.
            if (!freeze.busy) {
                out += " (a deadlock or an endless loop).";
            } else {
                switch (classify_freeze(freeze, top, program)) {
                    case FreezeKind::RanAllAlong:
                        out += ". Its thread ran all along (" + busy() + "): an endless or very long loop.";
                        break;
                    case FreezeKind::Waiting:
                        out += ". Its thread was waiting (it ran " + busy() +
                               "): a deadlock, or a wait on the disk or the network.";
                        break;
                    case FreezeKind::TooBusy:
                        out += ". Its thread ran only " + busy() +
                               ", and not in a wait: the computer was too busy to run Harvel, or slow to load it "
                               "from disk";
                        if (freeze.busy->faults)
                            out += " (" + std::to_string(*freeze.busy->faults) + " page faults meanwhile)";
                        out += ". Most likely not a bug in Harvel.";
                        break;
                    case FreezeKind::Unclear: out += ". Its thread ran " + busy() + "."; break;
                }
            }
        }
        out += "\n";
    } else {
        // Reached without a freeze record and also with one of 0 seconds, since no length can be
        // given then.
        out = "A dump asked for while Harvel was running (a freeze or a panic): the window thread first.\n";
    }
    if (records.freeze && !records.freeze->step.empty())
        out += "When it stopped answering, the window was at: " + records.freeze->step + ".\n";
    // A new Freeze message clears this mark, so the line speaks of the latest freeze and not of an
    // earlier one.
    if (records.answers_again) out += "It answered again later.\n";
    return out;
}

// The paragraph that says what happened. A panic without its record and a crash without a readable
// dump give an empty text, and the report goes on with its other sections.
std::string body(const ReportInput& input) {
    switch (input.reason) {
        case CrashReason::Panic:
            if (!input.records.panic) return {};
            return input.records.panic->message + "\n  at " + input.records.panic->location + "\n  thread: " +
                   input.records.panic->thread + "\n";
        case CrashReason::Exit:
            return "Harvel ended without closing normally, and no crash was caught (it may have been ended from "
                   "outside, or the system stopped it).\n";
        case CrashReason::Freeze: return freeze_diagnosis(input);
        case CrashReason::Crash: break;
    }
    if (!input.analysis) return {};
    return input.analysis->crash_reason.value_or("Crash") + " at " + hex(input.analysis->crash_address.value_or(0)) +
           "\n";
}

// Prints the stack of the thread the report is about. Without such a thread it falls back to the
// backtrace text the panic record carried, and a missing or blank backtrace leaves the section
// out.
std::string thread_section(const ReportInput& input, const DumpThread* shown) {
    std::string out;
    if (shown) {
        out += "-- ";
        out += input.reason == CrashReason::Freeze ? "Window thread (frozen)" : "Thread that crashed";
        out += ": " + thread_label(*shown) + " --\n";
        // A copy, because a panic's leading frames are cut off below while the analysis stays as
        // it is. write_frames() numbers what is left from 0 again.
        std::vector<DumpFrame> frames = shown->frames;
        if (input.reason == CrashReason::Panic)
            frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(panic_entry_index(frames)));
        write_frames(out, frames, no_frame_limit);
        out += "\n";
        return out;
    }
    if (input.records.panic && input.records.panic->backtrace.find_first_not_of(" \t\r\n") != std::string::npos) {
        std::string trace = input.records.panic->backtrace;
        // The check above found a character that is not blank, so this search finds one too and
        // only the trailing blanks go.
        trace.erase(trace.find_last_not_of(" \t\r\n") + 1);
        out += "-- The panic's own backtrace --\n" + trace + "\n\n";
    }
    return out;
}

// Each block depends on its own source, the session, the dump or the application state, and is
// left out when that is missing; the heading is written regardless.
std::string system_details(const ReportInput& input) {
    std::string out = "-- System details --\n";
    if (const auto& session = input.records.session) {
        out += "Harvel: " + session->version + " (" + session->commit + ")\n";
        out += "Installed with: " + session->install + "\n";
        out += "System: " + session->os_version + " (" + session->arch + ")\n";
        out += "Language: " + session->language + "\n";
        out += std::string("Theme: ") + (session->dark ? "dark" : "light") + "\n";
        out += "Program: " + session->exe + "\n";
        // The line is dropped when the time does not parse or lies before the start, as after the
        // clock was set back. A start 1000 s earlier gives "16 min 40 s".
        if (const auto now = parse_utc(input.time_text); now && *now - session->started >= 0)
            out += "Running for: " + duration_text(*now - session->started) + "\n";
    }
    if (const DumpAnalysis* analysis = input.analysis) {
        out += "CPU: " + analysis->dump_cpu + " " + analysis->dump_cpu_info.value_or("") + " (" +
               std::to_string(analysis->cpu_count) + " cores)\n";
        out += "OS (dump): " + analysis->dump_os + " " + analysis->dump_os_version.value_or("") + "\n";
    }
    if (const auto& state = input.records.app_state) {
        out += "Downloads: " + std::to_string(state->downloads) + " (" + std::to_string(state->running) +
               " running), queues: " + std::to_string(state->queues) + "\n";
        std::string windows;
        for (const std::string& window : state->windows) windows += (windows.empty() ? "" : ", ") + window;
        out += "Windows open: " + windows + "\n";
        out += "Display scale: " + shortest(state->scale) + "\n";
    }
    if (input.analysis && !input.analysis->modules_without_symbols.empty()) {
        std::string names;
        for (const std::string& name : input.analysis->modules_without_symbols)
            names += (names.empty() ? "" : ", ") + name;
        out += "No symbols for: " + names + "\n";
    }
    out += "\n";
    return out;
}

// Threads with the same function names in their top 12 frames are printed once under a shared
// heading, so a pool of idle workers takes one stack instead of many. Frames without a name count
// as "?", and differences in line, offset or deeper frames do not separate threads. Threads
// without frames share the empty key.
std::string other_threads(const DumpAnalysis& analysis, const DumpThread* shown) {
    // Keeps the groups in the order in which the dump first shows them; the map alone would sort
    // them by their key.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const DumpThread*>> groups;
    for (const DumpThread& thread : analysis.threads) {
        // thread_section() has printed this one already.
        if (shown && thread.id == shown->id) continue;
        std::string key;
        for (std::size_t i = 0; i < std::min(other_thread_frames, thread.frames.size()); ++i) {
            if (i > 0) key += "|";
            key += thread.frames[i].function.value_or("?");
        }
        auto& group = groups[key];
        // An empty group was created by the lookup just above, so its key is new and is listed
        // once.
        if (group.empty()) order.push_back(key);
        group.push_back(&thread);
    }
    std::string out;
    for (const std::string& key : order) {
        const auto& group = groups[key];
        if (group.size() == 1) {
            out += "-- Thread " + thread_label(*group.front()) + " --\n";
        } else {
            std::string labels;
            for (const DumpThread* thread : group) labels += (labels.empty() ? "" : ", ") + thread_label(*thread);
            out += "-- " + std::to_string(group.size()) + " threads: " + labels + " --\n";
        }
        // The first thread stands for its group: the function names match as far as they are
        // printed, while lines and offsets are its own.
        write_frames(out, group.front()->frames, other_thread_frames);
        out += "\n";
    }
    return out;
}

std::string module_lines(const DumpAnalysis& analysis) {
    std::string out = "-- Modules --\n";
    for (const ModuleRecord& module : analysis.modules) {
        char base[32];
        // Padded to 12 digits so the columns line up: 0x400000 is shown as 0x000000400000. A
        // larger address is not cut.
        std::snprintf(base, sizeof base, "0x%012llx", static_cast<unsigned long long>(module.base));
        out += std::string(base) + "  " + padded(module.name, 32) + " " + padded(module.version.value_or(""), 16) +
               " " + module.debug_id.value_or("") + "\n";
    }
    return out;
}

// The search resumes behind the inserted text, so a replacement is never searched again. `from`
// must not be empty: an empty text matches everywhere and the loop would not end.
void replace_all(std::string& text, const std::string& from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string_view crash_title(CrashReason reason, const MonitorRecords& records) {
    switch (reason) {
        case CrashReason::Panic: return "Harvel hit an internal error and closed";
        case CrashReason::Freeze:
            return records.answers_again ? "The window stopped responding (it recovered)"
                                         : "The window stopped responding";
        case CrashReason::Exit: return "Harvel closed unexpectedly";
        case CrashReason::Crash: break;
    }
    return "Harvel crashed";
}

// Cuts a build path down to the part from a known folder on, so reports do not depend on where the
// sources lay. With the default folder name, "/build/harvel/ui/main.cpp" becomes
// "harvel/ui/main.cpp": the + 1 drops the marker's leading slash. A path without a marker comes
// back whole, with its backslashes turned.
std::string trim_source_path(std::string_view path) {
    std::string turned(path);
    for (char& c : turned)
        if (c == '\\') c = '/';
    for (const std::string_view marker : source_markers)
        if (const auto at = turned.find(marker); at != std::string::npos) return turned.substr(at + 1);
    return turned;
}

// Appends the frames to `out`, numbered from 0. When some are left out, a last line tells how
// many: 20 frames with a limit of 12 give 12 entries and "… 8 more".
void write_frames(std::string& out, const std::vector<DumpFrame>& frames, std::uint64_t limit) {
    char index[32];
    for (std::size_t i = 0; i < frames.size() && i < limit; ++i) {
        const DumpFrame& frame = frames[i];
        std::snprintf(index, sizeof index, "%3zu: ", i);
        out += index;
        if (frame.function) {
            out += *frame.function;
            if (frame.file)
                out += "\n       at " + trim_source_path(*frame.file) + ":" + std::to_string(frame.line.value_or(0));
        } else {
            // Without a function name the module and the offset are what is left to look the place
            // up by.
            out += frame.module.value_or("?") + " + " + hex(frame.offset);
        }
        out += "\n";
    }
    if (frames.size() > limit) out += "     … " + std::to_string(frames.size() - limit) + " more\n";
}

std::string mask_user_profile(std::string text, const std::optional<std::string>& profile) {
    // A very short profile such as "/" would match all over the text and turn path separators into
    // "~".
    if (!profile || profile->size() < 3) return text;
    replace_all(text, *profile, "~");
    std::string turned = *profile;
    for (char& c : turned)
        if (c == '\\') c = '/';
    // trim_source_path() turns backslashes into slashes, so a profile with backslashes may occur
    // in both spellings. When it has none, the two are the same and one pass is enough.
    if (turned != *profile) replace_all(text, turned, "~");
    return text;
}

// Builds the text from `input` and `profile` alone. The masking comes last, over the finished
// text, so it also reaches the profile folder inside log lines, panic messages and the program's
// path.
std::string compose_crash_report(const ReportInput& input, const std::optional<std::string>& profile) {
    // The opener hangs on the time text, so composing the same input again gives the same line: a
    // sum of 1003 leaves 3 and picks "This one is on us." The divisor below has to match the
    // number of openers.
    unsigned sum = 0;
    for (const char c : input.time_text) sum += static_cast<unsigned char>(c);
    std::string out = "---- Harvel crash report ----\n// ";
    out += openers[sum % 5];
    out += "\n\nTime: " + input.time_text + "\n";
    out += std::string("Description: ") + std::string(crash_title(input.reason, input.records)) + "\n";
    out += "Signature: " + crash_signature(input.reason, input.records, input.analysis) + "\n";
    if (input.dump_name) out += "Dump: " + *input.dump_name + "\n";
    if (input.records.session && !input.records.session->renderer.empty())
        out += "Drawing with: " + input.records.session->renderer + "\n";
    if (input.records.session && !input.records.session->socket_note.empty())
        out += "Crash socket: " + input.records.session->socket_note + "\n";
    out += "\n" + body(input) + "\n";
    // Found once and given to both thread sections, so that the thread shown first is not listed
    // again among the others.
    const DumpThread* shown = report_thread(input.reason, input.records, input.analysis);
    out += thread_section(input, shown);
    if (!input.log_lines.empty()) {
        out += "-- What Harvel was doing (its log) --\n";
        for (const std::string& line : input.log_lines) out += line + "\n";
        out += "\n";
    }
    out += system_details(input);
    if (input.analysis) out += other_threads(*input.analysis, shown) + module_lines(*input.analysis);
    return mask_user_profile(std::move(out), profile);
}

const DumpThread* frozen_window_thread(const CrashReport& report) {
    if (report.reason != CrashReason::Freeze || !report.analysis || !report.records.freeze) return nullptr;
    return report_thread(report.reason, report.records, &*report.analysis);
}

// Analyses the dump if there is one, composes the text and writes it to disk. Nothing here reports
// a failure to the caller: an unreadable dump is logged and leaves a report without stacks, and a
// failed write is ignored, with the text still in the result.
CrashReport write_crash_report(const std::optional<std::filesystem::path>& dump, CrashReason reason,
                               const MonitorRecords& records, const std::filesystem::path& data_folder,
                               const std::vector<std::filesystem::path>& symbol_folders) {
    CrashReport report;
    report.reason = reason;
    report.records = records;
    report.dump_path = dump;
    if (dump) {
        auto analysis = analyze_dump(*dump, symbol_folders);
        if (analysis)
            report.analysis = std::move(*analysis);
        else
            logging::logger(report_target)->warn("crash report: the dump couldn't be read: {}", analysis.error());
    }
    // Points into report.analysis, which is therefore filled before and must not be replaced while
    // `input` is in use.
    ReportInput input{.records = records,
                      .time_text = utc_now(),
                      .log_lines = logging::read_log_tail(data_folder, report_log_lines),
                      .dump_name = dump ? std::optional(dump->filename().string()) : std::nullopt,
                      .analysis = report.analysis ? &*report.analysis : nullptr,
                      .reason = reason};
    // With HOME unset there is no profile to look for and the text stays unmasked.
    const char* home = std::getenv("HOME");
    report.text = compose_crash_report(input, home ? std::optional<std::string>(home) : std::nullopt);
    // Made from the same reason, records and analysis as the Signature line in the text.
    report.signature = crash_signature(reason, records, input.analysis);
    // The report lies beside its dump under the same name, so "a.dmp" gets "a.txt"; without a dump
    // it gets a name of its own in the crashes folder.
    if (dump) {
        report.report_path = *dump;
        report.report_path.replace_extension("txt");
    } else {
        report.report_path = data_folder / "crashes" / (dump_file_name(reason) + ".txt");
    }
    // Collects errors so that these calls do not throw; it is not read, and the write is tried in
    // any case.
    std::error_code error;
    const auto folder = report.report_path.parent_path();
    std::filesystem::create_directories(folder, error);
    // Narrows the crashes folder to its owner. A folder that already holds a dump keeps the
    // permissions it has.
    if (!dump) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    // Reports quote paths and log lines: for the user's eyes only.
    (void)i18n::atomic_write_with(i18n::FileAccess::Private, report.report_path, report.text);
    return report;
}

}  // namespace harvel::crash
