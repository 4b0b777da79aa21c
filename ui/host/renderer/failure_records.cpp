/*
 * Keeps failures in two places: marker and record files in the data folder, which outlast the
 * process, and a RendererFailures behind a mutex for this run. failed_before_flags turns stale
 * markers into records and loads the records into memory, where choice_why_text finds the texts it
 * quotes. A marker must be removed once its attempt is settled, because one left over is read as a
 * start that ended early.
 */
#include "ui/host/renderer/failure_records.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "i18n/atomic_save.h"
#include "i18n/text_pieces.h"
#include "logging/logger.h"

namespace harvel::ui::host {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::renderer"); }

// Indexed by slot, so the order must match marker_slot and attempt_of.
constexpr std::array<std::pair<const char*, const char*>, slot_count> slot_files{{
    {"direct3d-starting", "direct3d-failed.txt"},
    {"direct3d-software-starting", "direct3d-software-failed.txt"},
    {"opengl-starting", "opengl-unfit.txt"},
}};

DrawAttempt attempt_of(std::size_t slot) {
    constexpr std::array<DrawAttempt, slot_count> attempts{DrawAttempt::Hardware, DrawAttempt::Software,
                                                          DrawAttempt::OpenGl};
    return attempts.at(slot);
}

// An empty file yields "" rather than none, so an empty record still counts as a failure.
std::optional<std::string> read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

std::optional<MarkerPaths> renderer_marker_paths(std::size_t slot, const std::optional<fs::path>& folder) {
    // Covers both a missing folder and a slot out of range, so callers need to test only the
    // result before they touch a file.
    if (!folder || slot >= slot_count) return std::nullopt;
    return MarkerPaths{.start_marker = *folder / slot_files[slot].first,
                       .failure_record = *folder / slot_files[slot].second};
}

void RendererFailures::note(DrawAttempt target, FailureReason reason, const std::optional<std::string>& text) {
    std::lock_guard lock(mutex_);
    const auto slot = marker_slot(target);
    // The first reason wins while texts are replaced: after Hardware with NoAdapter and Software
    // with EndedEarly, the reason stays NoAdapter and both texts are held. Any and None have no
    // slot, so they can set the reason but leave no text.
    if (target != DrawAttempt::OpenGl && !glx_reason_) glx_reason_ = reason;
    if (slot && text) texts_[*slot] = *text;
}

std::optional<FailureReason> RendererFailures::glx_reason() const {
    std::lock_guard lock(mutex_);
    return glx_reason_;
}

std::optional<std::string> RendererFailures::text(std::size_t slot) const {
    std::lock_guard lock(mutex_);
    return texts_.at(slot);
}

// Clears the reason alone; the texts stay until a later note replaces them.
void RendererFailures::forget_glx() {
    std::lock_guard lock(mutex_);
    glx_reason_.reset();
}

RendererFailures& renderer_failures() {
    static RendererFailures failures;
    return failures;
}

void FailureRecords::record_failure(std::size_t slot, FailureReason reason, std::string_view text) {
    const auto paths = renderer_marker_paths(slot, folder_);
    if (!paths) return;
    const auto written = i18n::atomic_write_with(i18n::FileAccess::Private, paths->failure_record,
                                                 std::string(stored_reason_name(reason)) + "\n" + std::string(text));
    if (!written)
        log()->warn("the record of why {} can't draw could not be written to {}: {}", slot_display_name(slot),
                    paths->failure_record.string(), written.error().text);
    // Noted even when the write failed, so this run can still name the cause. Slots 0 and 1 are
    // not noted here; their records reach memory through read_failure_record.
    if (slot == 2) failures_.note(DrawAttempt::OpenGl, reason, std::string(text));
}

std::optional<std::string> FailureRecords::read_failure_record(std::size_t slot) {
    const auto paths = renderer_marker_paths(slot, folder_);
    if (!paths) return std::nullopt;
    const std::string_view name = slot_display_name(slot);
    std::error_code error;
    if (fs::exists(paths->start_marker, error)) {
        const std::string text = "the last start with " + std::string(name) + " ended before its first frame";
        log()->warn("{}: {}; passed over until it is chosen again", name, text);
        // Recorded before the marker is removed: if the process ends between the two, the marker
        // is still there and the next start repeats the step. An older record of this slot is
        // replaced.
        record_failure(slot, FailureReason::EndedEarly, text);
        fs::remove(paths->start_marker, error);
    }
    const auto content = read_text(paths->failure_record);
    if (!content) return std::nullopt;
    const std::string_view trimmed = i18n::trim_unicode_space(*content);
    const auto line_end = trimmed.find('\n');
    const std::string_view first = trimmed.substr(0, line_end);
    const std::string_view rest = line_end == std::string_view::npos ? "" : trimmed.substr(line_end + 1);
    // The reason for a record whose first line is no known word; its whole text is then kept.
    // "too-old", a line feed and "OpenGL ES 2.0 is older than 3.0" gives TooOld with the second
    // line as text, while a lone "no driver" in slot 0 gives Other with that text.
    FailureReason reason = slot == 2 ? FailureReason::TooOld : FailureReason::Other;
    std::string text(trimmed);
    if (const auto stored = reason_from_stored(first)) {
        reason = *stored;
        text = std::string(i18n::trim_unicode_space(rest));
    }
    log()->info("{} failed here before ({}: {})", name, reason_name(reason), text);
    failures_.note(attempt_of(slot), reason, text);
    return text;
}

FailedFlags FailureRecords::failed_before_flags() {
    FailedFlags flags{};
    // A failed slot doesn't end the loop, since reading also clears stale markers and fills
    // failures_. Slot 0 comes before slot 1, so the hardware reason is the one note keeps.
    for (std::size_t slot = 0; slot < slot_count; ++slot) flags[slot] = read_failure_record(slot).has_value();
    return flags;
}

FailedFlags FailureRecords::markers_present_flags() const {
    FailedFlags flags{};
    for (std::size_t slot = 0; slot < slot_count; ++slot) {
        const auto paths = renderer_marker_paths(slot, folder_);
        std::error_code error;
        // A marker alone counts too, because here it has not been turned into a record.
        flags[slot] = paths && (fs::exists(paths->start_marker, error) || fs::exists(paths->failure_record, error));
    }
    return flags;
}

void FailureRecords::remove_start_markers() {
    for (std::size_t slot = 0; slot < slot_count; ++slot) {
        if (const auto paths = renderer_marker_paths(slot, folder_)) {
            std::error_code error;
            fs::remove(paths->start_marker, error);
        }
    }
}

void FailureRecords::write_start_marker(std::size_t slot) const {
    // The content doesn't matter: readers test only whether the file exists.
    if (const auto paths = marker_paths(slot)) (void)i18n::atomic_write_with(i18n::FileAccess::Private, paths->start_marker, "");
}

void FailureRecords::remove_start_marker(std::size_t slot) const {
    if (const auto paths = marker_paths(slot)) {
        std::error_code error;
        fs::remove(paths->start_marker, error);
    }
}

void FailureRecords::forget_glx_failures() {
    // Without this, judge_version would still take GLX for failed and would not relaunch to get
    // back to it.
    failures_.forget_glx();
    for (std::size_t slot : {0, 1}) {
        if (const auto paths = renderer_marker_paths(slot, folder_)) {
            std::error_code error;
            fs::remove(paths->start_marker, error);
            fs::remove(paths->failure_record, error);
        }
    }
}

void FailureRecords::forget_opengl_failures() {
    if (const auto paths = renderer_marker_paths(2, folder_)) {
        std::error_code error;
        fs::remove(paths->start_marker, error);
        fs::remove(paths->failure_record, error);
    }
}

std::string FailureRecords::choice_why_text(ChoiceWhy why) const {
    switch (why) {
        case ChoiceWhy::Chosen: return "chosen in View → Draw with";
        case ChoiceWhy::Default: return "the default here";
        case ChoiceWhy::Override: return "the testing override (/renderer, QRV_RENDERER)";
        case ChoiceWhy::HardwareFailed:
            // With no text noted for the slot, the sentence simply ends after the colon.
            return std::string(slot_display_name(0)) + " failed here before: " + failures_.text(0).value_or("");
        case ChoiceWhy::OpenGlUnfit:
            return std::string(slot_display_name(2)) + " can't draw Harvel here: " + failures_.text(2).value_or("");
    }
    return "the default here";
}

}  // namespace harvel::ui::host
