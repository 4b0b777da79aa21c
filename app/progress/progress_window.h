#pragma once
// A download's own progress window as the App keeps it: one record per
// download id, in creation order, with the window's layout, its pages'
// fields, the changes waiting to be handed back, the glide of its bar and
// the dock's progress it would send. What one frame of the window hands
// back is a `ProgressAction`; what happens when its download completes is
// its `CompletionChoice`. No window code here: the window draws over it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/launch/answer_slot.h"
#include "app/progress/glide.h"
#include "model/records/item.h"
#include "model/records/queue.h"

namespace harvel::app::progress {

struct Pause {
    bool operator==(const Pause&) const = default;
};
struct Start {
    bool operator==(const Start&) const = default;
};
struct Cancel {
    bool operator==(const Cancel&) const = default;
};
struct SetLimit {
    bool enabled = false;
    std::uint64_t bytes_per_sec = 0;
    bool remember = false;
    bool operator==(const SetLimit&) const = default;
};
struct SetUploadLimit {
    bool enabled = false;
    std::uint64_t bytes_per_sec = 0;
    bool operator==(const SetUploadLimit&) const = default;
};
struct SelectFiles {
    std::vector<bool> selected;
    std::uint64_t total_bytes = 0;
    bool all = false;
    bool operator==(const SelectFiles&) const = default;
};
struct Rename {
    std::optional<std::string> name;  // none: no renaming
    bool operator==(const Rename&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};
struct Hide {
    bool operator==(const Hide&) const = default;
};
using ProgressAction =
    std::variant<std::monostate, Pause, Start, Cancel, SetLimit, SetUploadLimit, SelectFiles, Rename, Close, Hide>;

using PowerAction = model::TurnOff;

struct CompletionActions {
    bool hang_up = false;
    bool exit_when_done = false;
    bool force_close = false;
    std::optional<PowerAction> power;
    bool operator==(const CompletionActions&) const = default;
};
// As `App::run_completion_actions` takes them: bit 0 hang up, bit 8 exit,
// bit 16 force close, bits 24-31 the power action (255 none).
std::uint32_t completion_flags(const CompletionActions& actions);

// `std::monostate`: the download-complete window.
using CompletionChoice = std::variant<std::monostate, CompletionActions>;

// The window's view data as an "asked" thread computes it for one
// fingerprint of the list and settings: why renaming is unavailable (an
// untranslated key) or none.
using ViewSlot = launch::SharedAnswerSlot<std::uint64_t, std::optional<std::string>>;

struct ProgressWindow {
    std::uint64_t id = 0;

    // Copies of the App's state, refreshed before every frame.
    bool hidden = false;
    bool tray_present = false;
    bool minimize_to_tray = false;
    bool main_visible = true;
    bool keep_sharing = false;
    std::optional<std::string> rename_block_reason;  // untranslated key
    // The fingerprint `rename_block_reason` was computed for, and the slot
    // its next computation answers in.
    std::optional<std::uint64_t> view_fingerprint;
    ViewSlot view_slot;

    bool details = true;
    std::uint8_t tab = 0;
    std::uint8_t torrent_tab = 0;
    std::vector<std::uint8_t> hidden_tabs;

    std::string limit_text = "10";
    std::string upload_text = "50";
    bool use_limiter = false;
    bool limit_upload = false;
    bool remember_limit = false;
    bool limiter_loaded = false;

    bool show_complete_dialog = true;
    bool hang_up = false;
    bool exit_when_done = false;
    bool turn_off = false;
    bool force_close = false;
    std::uint8_t power_action = 0;  // 0 shut down, 1 sleep, 2 hibernate

    std::string rename_text;
    bool rename_loaded = false;
    std::optional<std::string> rename_applied;
    bool rename_saved = false;
    std::optional<double> rename_deadline;  // frame-clock seconds of the last change still waiting

    std::optional<SetLimit> pending_limit;
    std::optional<SetUploadLimit> pending_upload_limit;
    std::optional<SelectFiles> pending_files;
    std::optional<Rename> pending_rename;

    ProgressGlide glide;

    static ProgressWindow new_state(std::uint64_t id, bool show_complete);

    // A `show` word's section: "status", "limit" and "done" choose the
    // window's page, "files", "peers", "trackers", "pieces" and "general"
    // its torrent page (with the details shown); other words do nothing.
    void show_section(std::string_view word);

    CompletionChoice completion_choice() const;
    // The frame's action; with none, the first change waiting (limit,
    // upload limit, files, rename) is taken instead, one per frame.
    ProgressAction take_pending(ProgressAction action);
};

// "37% big.bin" with a known size above zero, else the file name alone:
// the window's title for the window manager.
std::string progress_title(const model::Item& item);
// The same as the window draws it: in a right-to-left interface the name
// is isolated, so that its own direction holds.
std::string progress_caption(const model::Item& item);

}  // namespace harvel::app::progress
