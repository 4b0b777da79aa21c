#pragma once
// "About Harvel": the program's icon, name, version and commit (copyable),
// a paragraph on the engine, and three links to the project's pages that
// wrap to a second row when a translation makes them wider. The window
// grows when the paragraph or the links need more room.

#include <cstddef>
#include <span>
#include <vector>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::help {

inline constexpr Extent about_size{420, 236};

// The links' text positions from the body's top-left corner, from their
// widths and the paragraph's line count, in left-to-right terms.
struct LinkPlace {
    float x = 0;
    float y = 0;
    bool operator==(const LinkPlace&) const = default;
};
std::vector<LinkPlace> about_link_places(std::span<const float> widths, std::size_t paragraph_lines);
// How much taller the window must be for links ending on this row.
float about_extra_height(float last_row_y);

enum class AboutLink : std::uint8_t { none, home, source, credits };
struct AboutFrame {
    bool closed = false;
    AboutLink clicked = AboutLink::none;
};

// The window, over the extra height kept under "about"; the links open
// their pages.
DialogStep<> about_window(DialogOwner& owner);
AboutFrame about_body(memory::WidgetUi& ui, float extra, memory::Point origin);

}  // namespace harvel::ui::dialogs::help
