#pragma once
// Number boxes: edit boxes for counts and limits that keep only digits, no
// more of them than the maximum has, step with Up, Down, Page Up and Page
// Down, settle on the clamped value when the focus leaves, and show the
// error frame while the text is no value in range. The spin box adds the
// up-down arrows at its end (at its start right to left), which step at
// once and then repeat while held. The caller owns the text.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/choice/number/number_text.h"
#include "ui/edit/field/text_field.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::winui {

using edit::EditResponse;
using memory::WidgetUi;
using widgets::Rect;

inline constexpr float arrow_column = 18;  // points, 1 inside the face

// The bare field: filtered, cut, stepped and settled, no face painted.
EditResponse number_box_core(WidgetUi& ui, const Rect& rect, std::string& text, std::uint64_t minimum,
                             std::uint64_t maximum, bool enabled);
// The field face, the core, the error frame and the focus mark.
EditResponse number_box(WidgetUi& ui, const Rect& rect, std::string& text, std::uint64_t minimum,
                        std::uint64_t maximum, bool enabled);

// The id of arrow `index` (0 up, 1 down) of the pair named `id_text`.
memory::UiId up_down_id(WidgetUi& ui, std::string_view id_text, std::uint64_t index);
// The pair of arrows on the rectangle (upper half up): +1, −1 or 0 this
// frame; the lower arrow wins when both fire.
int up_down(WidgetUi& ui, const Rect& rect, bool enabled, std::string_view id_text);

// Where the arrows and the field sit in a spin box's rectangle.
struct SpinParts {
    Rect field;
    Rect arrows;
};
SpinParts spin_parts(const Rect& rect, bool right_to_left);

EditResponse spin_box(WidgetUi& ui, const Rect& rect, std::string& text, std::uint64_t minimum,
                      std::uint64_t maximum, bool enabled, std::string_view id_text);
// A spin box whose text stays as typed (never filtered, never settled,
// only its digits held in ASCII and shown in the interface's own): its
// caller reads the text by a rule of its own and hands in the value it
// gives, from which the arrows and step keys step.
EditResponse text_spin_box(WidgetUi& ui, const Rect& rect, std::string& text, std::uint64_t value,
                           std::uint64_t minimum, std::uint64_t maximum, bool enabled, std::string_view id_text);

}  // namespace harvel::ui::choice::winui
