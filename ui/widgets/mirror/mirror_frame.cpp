#include "ui/widgets/mirror/mirror_frame.h"

#include <cmath>
#include <vector>

#include "i18n/ui_locale.h"

namespace harvel::ui::widgets {
namespace {

// Only the window thread draws, but a stack per thread keeps any other
// painter (a test, a job) from seeing the window's frames.
thread_local std::vector<MirrorFrame> mirror_stack;

}  // namespace

void push_mirror(float left, float right) {
    mirror_stack.push_back(i18n::ui_is_rtl() ? MirrorFrame{left, right} : MirrorFrame{});
}

std::optional<float> mirror_span() {
    if (mirror_stack.empty() || std::isnan(mirror_stack.back().left)) return std::nullopt;
    return mirror_stack.back().left + mirror_stack.back().right;
}

std::optional<MirrorFrame> pop_mirror() {
    if (mirror_stack.empty()) return std::nullopt;
    const MirrorFrame frame = mirror_stack.back();
    mirror_stack.pop_back();
    return frame;
}

float mirrored_span_start(float x, float width) {
    const auto sum = mirror_span();
    return sum ? *sum - x - width : x;
}

float mirrored_column(float x) {
    const auto sum = mirror_span();
    return sum ? *sum - 1 - x : x;
}

float mirrored_point(float x) {
    const auto sum = mirror_span();
    return sum ? *sum - x : x;
}

}  // namespace harvel::ui::widgets
