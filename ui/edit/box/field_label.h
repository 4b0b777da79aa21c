#pragma once
// A text field's label that carries the field's access key: its marked
// character is underlined while access keys are shown, Alt and that key
// put the keyboard focus in the field, and the field's screen-reader node
// records the key and takes the label as its name.
// Drawn after the field, with the field's id, so that its node is there to
// mark.

#include <optional>
#include <string_view>

#include "ui/memory/state/ui_id.h"
#include "ui/theme/colour.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::edit::winui {

// `english` is the caption's catalogue text with its '&'; a Persian
// caption's own key also answers to the English letter on a Latin layout.
// A disabled field's label is drawn with its key and takes no key. A label
// that runs past `right_limit` is cut with "..." and keeps its key without
// the line.
widgets::Rect field_label(memory::WidgetUi& ui, memory::UiId field, float x, float y, std::string_view english,
                          theme::Colour colour, bool enabled = true, std::optional<float> right_limit = std::nullopt);
// The same for a caption already translated and filled in (`caption`, its
// marks kept, any '&' of what was filled in doubled).
widgets::Rect field_caption(memory::WidgetUi& ui, memory::UiId field, float x, float y, std::string_view caption,
                            std::string_view english, theme::Colour colour, bool enabled,
                            std::optional<float> right_limit = std::nullopt);
// The label ending at `right_edge`, starting no further left than
// `left_limit` (cut with "..." past it); `cut` says whether it was.
struct RightFieldLabel {
    widgets::Rect rect;
    bool cut = false;
};
RightFieldLabel right_field_label(memory::WidgetUi& ui, memory::UiId field, float right_edge, float y,
                                  std::string_view english, theme::Colour colour, bool enabled, float left_limit);

}  // namespace harvel::ui::edit::winui
