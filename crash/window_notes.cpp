// The per-thread record of the windows drawn; see window_notes.h.
#include "crash/window_notes.h"

#include <set>

#include "logging/logger.h"

namespace harvel::crash {
namespace {

struct CrashRecord {
    std::set<std::string, std::less<>> shown;  // noted in the frame being drawn
    std::set<std::string, std::less<>> last;   // noted in the last completed frame
};

thread_local CrashRecord record;

}  // namespace

void note_window_shown(std::string_view id) {
    if (!record.shown.contains(id)) record.shown.emplace(id);
}

void end_frame_windows() {
    if (record.shown != record.last) {
        const auto log = logging::logger("harvel::crash");
        for (const auto& id : record.shown)
            if (!record.last.contains(id)) log->info("window opened: {}", id);
        for (const auto& id : record.last)
            if (!record.shown.contains(id)) log->info("window closed: {}", id);
    }
    record.last = std::move(record.shown);
    record.shown.clear();
}

std::vector<std::string> take_record() { return {record.last.begin(), record.last.end()}; }

}  // namespace harvel::crash
