#pragma once
// What the data folder remembers of renderers that failed here: per slot a
// start marker (an empty file while a guarded attempt starts) and a failure
// record (the reason's stored name, a line feed, the text). A marker found
// at the next start means that start never drew: it becomes an
// "ended-early" record. Records stay until the user picks that renderer
// again. Without a data folder nothing is read or written. Every file
// error is ignored: a record that can't be read counts as absent.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "ui/host/renderer/backend_choice.h"
#include "ui/host/renderer/draw_attempt.h"

namespace harvel::ui::host {

struct MarkerPaths {
    std::filesystem::path start_marker;
    std::filesystem::path failure_record;
};

// direct3d-starting and direct3d-failed.txt, the same with "software-"
// after "direct3d-", opengl-starting and opengl-unfit.txt.
std::optional<MarkerPaths> renderer_marker_paths(std::size_t slot, const std::optional<std::filesystem::path>& folder);

// What this run knows of failures: the GLX roads' first reason and the
// remembered texts. The EGL road's reason goes only to the log: just a
// Direct3D build's Draw with menu would show it. Any thread.
class RendererFailures {
public:
    // GLX targets keep their first reason.
    void note(DrawAttempt target, FailureReason reason, const std::optional<std::string>& text);
    std::optional<FailureReason> glx_reason() const;
    std::optional<std::string> text(std::size_t slot) const;
    void forget_glx();

private:
    mutable std::mutex mutex_;
    std::optional<FailureReason> glx_reason_;
    std::array<std::optional<std::string>, slot_count> texts_;
};

// This process's failures.
RendererFailures& renderer_failures();

class FailureRecords {
public:
    FailureRecords(std::optional<std::filesystem::path> folder, RendererFailures& failures)
        : folder_(std::move(folder)), failures_(failures) {}

    // A stale start marker becomes an "ended-early" record first.
    std::optional<std::string> read_failure_record(std::size_t slot);
    void record_failure(std::size_t slot, FailureReason reason, std::string_view text);
    // The start's flags: every slot's record read, in slot order.
    FailedFlags failed_before_flags();
    // The crash monitor's: a marker or a record exists; nothing changes.
    FailedFlags markers_present_flags() const;
    // The first frame was drawn: no start is in doubt (the records stay).
    void remove_start_markers();
    // View -> Draw with picks GLX, or OpenGL ES.
    void forget_glx_failures();
    void forget_opengl_failures();

    std::string choice_why_text(ChoiceWhy why) const;
    std::optional<MarkerPaths> marker_paths(std::size_t slot) const { return renderer_marker_paths(slot, folder_); }
    // A guarded attempt begins: its empty start marker; it ended: none.
    void write_start_marker(std::size_t slot) const;
    void remove_start_marker(std::size_t slot) const;

private:
    std::optional<std::filesystem::path> folder_;
    RendererFailures& failures_;
};

}  // namespace harvel::ui::host
