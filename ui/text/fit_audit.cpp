/*
 * Compares the texts and boxes painted in a window's current frame and appends a line to the audit
 * file for a misfit. record() and record_box() both get the window's state from frame_of(), which
 * empties it when the frame number changes, and test the newcomer against what the frame already
 * holds, so a text and a box meet whichever is painted first. One mutex covers this state, and a
 * set of what was already written keeps repeats out.
 */
#include "ui/text/fit_audit.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>

namespace harvel::ui::text {

namespace {

std::string shown(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += " / "; else out += c;
    }
    return out;
}

// The length two spans share; negative when there is a gap, as 10 - 15 = -5 for 0..10 and 15..20.
float overlap(float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); }

}  // namespace

FitAudit& FitAudit::process() {
    // Allocated and not deleted, so it stays usable while static objects are destroyed at exit. An
    // empty variable counts as unset.
    static FitAudit* const audit = [] {
        const char* value = std::getenv("QRV_FIT_AUDIT");
        return new FitAudit(value && *value ? std::optional<std::filesystem::path>(value)
                                            : std::nullopt);
    }();
    return *audit;
}

FitAudit::FitAudit(const std::optional<std::filesystem::path>& file) {
    if (file) fd_ = ::open(file->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

FitAudit::~FitAudit() {
    if (fd_ >= 0) ::close(fd_);
}

// Callers hold mutex_ and have checked active().
void FitAudit::write_once(std::string line) {
    if (!written_.insert(line).second) return;
    line += '\n';
    // A failed write is ignored: the audit is a diagnostic.
    [[maybe_unused]] const auto ignored = ::write(fd_, line.data(), line.size());
}

void FitAudit::record(const AuditedText& t) {
    if (!active()) return;
    std::lock_guard lock(mutex_);
    const TextRect& r = t.rect;
    const TextRect& clip = t.clip;
    if (r.x0 < clip.x0 - 1 || r.x1 > clip.x1 + 1) {
        const std::string key(t.text);
        // Keyed by the text without its positions, or a text whose clip changes would add a line
        // for each new size. A text at 10..130 in a clip of 0..120 ends past 121 and is written.
        if (written_.insert("clipped\t" + key).second) {
            std::string line = fmt::format("{}\t{:.0f}..{:.0f} in {:.0f}..{:.0f}\t{}\n", t.language,
                                           r.x0, r.x1, clip.x0, clip.x1, shown(t.text));
            [[maybe_unused]] const auto ignored = ::write(fd_, line.data(), line.size());
        }
    }
    WindowFrame& window = frame_of(t.window, t.frame);
    const TextRect visible{std::max(r.x0, clip.x0), std::max(r.y0, clip.y0), std::min(r.x1, clip.x1),
                           std::min(r.y1, clip.y1)};
    // A text with no visible part is left out of the frame's list, so it meets no other text or
    // box.
    if (visible.x1 <= visible.x0 || visible.y1 <= visible.y0) return;
    for (const auto& earlier : window.texts) {
        if (earlier.layer != t.layer || earlier.text == t.text) continue;
        const float across = overlap(earlier.visible.x0, earlier.visible.x1, visible.x0, visible.x1);
        const float down = overlap(earlier.visible.y0, earlier.visible.y1, visible.y0, visible.y1);
        const float smaller = std::min(earlier.visible.y1 - earlier.visible.y0, visible.y1 - visible.y0);
        // With heights of 12 and 16, the texts must share more than 6 points down and more than 2
        // across, so rows that merely touch are not written.
        if (across > 2 && down > smaller / 2) {
            write_once(fmt::format("{}\toverlap\t{} | {}", t.language, shown(earlier.text), shown(t.text)));
        }
    }
    window.texts.push_back({t.layer, visible, std::string(t.text)});
    for (const Box& box : window.boxes) check_box(t.language, box, window.texts.back());
}

void FitAudit::record_box(std::string_view language, std::uint64_t window_key, std::uint64_t frame,
                          const TextRect& rect, bool button) {
    if (!active()) return;
    std::lock_guard lock(mutex_);
    WindowFrame& window = frame_of(window_key, frame);
    window.boxes.push_back({rect, button});
    for (const Painted& text : window.texts) check_box(language, window.boxes.back(), text);
}

FitAudit::WindowFrame& FitAudit::frame_of(std::uint64_t window_key, std::uint64_t frame) {
    WindowFrame& window = windows_[window_key];
    if (window.frame != frame) {
        window.frame = frame;
        window.texts.clear();
        window.boxes.clear();
    }
    return window;
}

void FitAudit::check_box(std::string_view language, const Box& box, const Painted& text) {
    const TextRect& b = box.rect;
    const TextRect& r = text.visible;
    if (overlap(b.x0, b.x1, r.x0, r.x1) <= 1 || overlap(b.y0, b.y1, r.y0, r.y1) <= 1) return;
    // One point of slack on each side: for a box from 0 to 80, a text from -1 to 81 still counts
    // as inside.
    const bool inside = r.x0 >= b.x0 - 1 && r.x1 <= b.x1 + 1 && r.y0 >= b.y0 - 1 && r.y1 <= b.y1 + 1;
    if (!inside) {
        write_once(fmt::format("{}	cut by a box	{}", language, shown(text.text)));
    } else if (box.button && (r.x0 - b.x0 < 1.5F || b.x1 - r.x1 < 1.5F)) {
        // A button at 0..80 with a caption at 1..70 leaves 1 point on the left, under 1.5, and is
        // written.
        write_once(fmt::format("{}	at its button's edge	{}", language, shown(text.text)));
    }
}

}  // namespace harvel::ui::text
