#pragma once
// The marks the window thread leaves for the freeze watchdog: which stage
// of a frame runs, when the frame's current part began and whether that
// part is the logic or the drawing. They are plain process-wide cells,
// written on the window thread and read without a lock by the watchdog.

#include <cstdint>
#include <string_view>

namespace harvel::crash {

enum class FrameStage : std::uint8_t {
    FrameStart = 0,
    Commands = 1,
    NetworkSettings = 2,
    ScreenReader = 3,
    AdapterWatch = 4,
    DownloadLimits = 5,
    Progress = 6,
    RemoteTorrents = 7,
    UpdateCheck = 8,
    ClipboardWatch = 9,
    TrayIcon = 10,
    TaskbarProgress = 11,
    CrashRecord = 12,
    Torrents = 13,
    Theme = 14,
    TitleBarColour = 15,
    DrawingMainWindow = 16,
    Dialogs = 17,
};

// A stored value past the last stage reads as the frame's start.
std::string_view frame_stage_name(std::uint8_t stage);

// Milliseconds since the process's first look at its monotonic clock.
std::uint64_t uptime_ms();
// Milliseconds since 1970 by the system clock; 0 for a clock set earlier.
std::uint64_t wall_clock_ms();

// The window thread's id (gettid), set once by the crash set-up; 0 before.
void set_window_thread_id(std::uint32_t tid);
std::uint32_t window_thread_id();

void set_frame_stage(FrameStage stage);
std::uint8_t frame_stage();
// Begins a frame's logic (`in_update` false) or drawing part: the part's
// flag, stage 0 and the part's start stamp (uptime + 1, so 0 means none).
void start_frame_part(bool in_update);
std::uint64_t frame_stamp();
bool frame_in_update();

// Why the watchdog was lenient with a slow frame: none, the computer
// woke, or the program started with the session.
enum class GraceReason : std::uint8_t { None = 0, Woke = 1, SessionStart = 2 };

// Left by the freeze watchdog, taken by the end of the frame.
void mark_freeze_reported();
void mark_grace_reason(GraceReason reason);

// At a frame part's end: clears the stamp and logs the part when it took
// 500 ms or more; after a reported freeze, "the window answers again" is
// logged and sent, after a slow frame inside a grace time only logged.
void check_frame_end();
// The same, with the uptime given (the tests' clock).
void check_frame_end_at(std::uint64_t now_ms);

}  // namespace harvel::crash
