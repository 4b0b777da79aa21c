#pragma once
// What the "Verify checksum" window of one download shows and decides,
// apart from drawing it: the status line and its colour, the file's own
// checksum after a mismatch, whether the first button may be pressed, and
// what each button, Enter and Escape answer. The check itself runs on a
// thread of its own (app/launch/checksum_check.h); its slot being empty
// means it still runs.

#include <functional>
#include <optional>
#include <string>

#include "app/helpers/checksum_window_state.h"
#include "app/launch/checksum_check.h"
#include "engine/hash.h"

namespace harvel::app::checksum {

enum class Tone : std::uint8_t { text, muted, success, error };

struct ChecksumView {
    std::optional<engine::Hash> parsed;  // the typed text read as a checksum
    std::string status;                  // translated; empty: no status line
    Tone tone = Tone::text;
    // The file's digest in `Hash::to_text` form, while it differs from the
    // typed checksum; the window grows to show it.
    std::optional<std::string> own_checksum;
    bool running = false;
    bool first_enabled = false;
    std::string first_tip;  // translated, while the first button is disabled
    bool with_file = false;  // "Verify" and "Close", else "OK" and "Cancel"
};

ChecksumView checksum_view(const ChecksumWindowState& window);

// A frame's answer: stay open, close, or close and keep `checksum` as the
// download's expected checksum.
struct ChecksumAnswer {
    bool close = false;
    std::optional<engine::Hash> checksum;
    bool operator==(const ChecksumAnswer&) const = default;
};

// The edited text forgets the check: its job runs on, unseen.
void text_changed(ChecksumWindowState& window);

using CheckStarter = std::function<void(launch::ChecksumCheck)>;
// The first button (or Enter) while enabled: without a file the typed
// checksum is kept; with one a new check starts through `start`.
ChecksumAnswer press_first(ChecksumWindowState& window, const CheckStarter& start);
// The second button or Escape.
ChecksumAnswer press_second(const ChecksumWindowState& window);
// The window's own rules over its body's answer: a window that ends while
// its check runs has the check tell its result in a notice, and a checksum
// that was checked is kept even when the window is only closed.
ChecksumAnswer end_of_frame(ChecksumWindowState& window, ChecksumAnswer body);

}  // namespace harvel::app::checksum
