#pragma once
// A download's own progress window, one frame of it: a top-level window of
// its own (its taskbar entry, owned by no other window) that draws its own
// frame and caption (Close, a greyed Maximize, Minimize and, while a tray
// exists, Hide), titled "37% big.bin", sized 548 points wide, placed over
// the main window the first time and kept in the work area, with the
// content 32 points below its top inside the dialog scroll pane and the
// zoom keys taken. The bar's glide and the rename field's wait ask for the
// repaints they need. What the frame hands back is one `ProgressAction`.
// Window thread only.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/progress/progress_window.h"
#include "torrent/view/torrent_view.h"
#include "ui/caption/caption_layout.h"
#include "ui/dialogs/frame/placement.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::progress {

inline constexpr float progress_width = 548;
inline constexpr dialogs::Extent progress_nominal{548, 440};

// The inner size before fitting: 269 points without the details, else 458
// for a torrent and 452 for any other download (the sixth row of their
// tables clear of the bottom edge); the caption's 32 more when the window
// draws its own.
dialogs::Extent progress_inner_size(bool details, bool torrent, bool own_caption);

// Close, Maximize (greyed), Minimize, and Hide only while a tray exists.
std::vector<caption::CaptionButton> progress_caption_buttons(bool tray_present);

// The caption's answer over the content's `action`: Close closes, Hide
// hides, Minimize hides when `minimize_hides`; else the window minimizes
// (true) and the content's action stands.
bool apply_caption(std::optional<caption::CaptionKind> clicked, bool minimize_hides,
                   app::progress::ProgressAction& action);

// The registry's dialog id of a download's window: "progress-" and the id.
std::string progress_dialog_id(std::uint64_t id);

struct ProgressFrameInputs {
    const model::Item& row;
    bool main_visible = true;
    // A torrent row's view; none until the torrent session hands one over.
    const torrent::TorrentView* torrent_view = nullptr;
};

struct ProgressFrameResult {
    app::progress::ProgressAction action;
    bool open_in_browser = false;
};

ProgressFrameResult progress_window(dialogs::DialogOwner& owner, app::progress::ProgressWindow& window,
                                    const ProgressFrameInputs& inputs);

// A window that closed, was cancelled or hid lets go of its native side
// and what its frame remembered.
void forget_progress_window(dialogs::DialogOwner& owner, app::progress::ProgressWindow& window);

}  // namespace harvel::ui::progress
