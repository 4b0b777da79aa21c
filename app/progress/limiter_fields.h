#pragma once
// The progress window's "Speed Limiter" page as the record keeps it: the
// limits typed in KBytes/sec and handed over in bytes per second, the
// page filled once from the download, and when a change is handed over.
// A typed number that does not fit saturates: a huge limit never wraps to
// a tiny or zero one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/progress/progress_window.h"
#include "model/records/item.h"

namespace harvel::app::progress {

// The text with every character that is not 0-9 removed.
std::string digits_only(std::string_view text);

// A limit box's text in bytes per second: its digits × 1024, saturated at
// 2^64 - 1; zero for an empty or all-zero text.
std::uint64_t limit_bytes(std::string_view text);

// A limit shown in KBytes/sec: bytes / 1024, but 1 below 1024.
std::string limit_kb_text(std::uint64_t bytes_per_sec);

// Once per window, the first time the page is drawn: the torrent's upload
// limit, the running transfer's own limit, else the remembered one.
void load_limiter(ProgressWindow& window, const model::Item& row, std::optional<std::uint64_t> live_limit);

// What the page's frame saw of the download limit's controls.
struct LimitEdits {
    bool use_before = false;       // `use_limiter` before its box was drawn
    bool remember_changed = false;
    bool committed = false;        // the box lost the focus or took Enter
};
// Sets `pending_limit` when the frame's edits hand a limit over; a limiter
// switched on with a zero text waits for a number, off always goes.
void commit_limit(ProgressWindow& window, const LimitEdits& edits);

// The same for a torrent's upload limit (`pending_upload_limit`).
void commit_upload_limit(ProgressWindow& window, bool limit_before, bool committed);

}  // namespace harvel::app::progress
