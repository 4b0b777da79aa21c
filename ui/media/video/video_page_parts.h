#pragma once
// The video page's parts, drawn in this order each frame by video_page.

#include <string_view>

#include "ui/media/video/video_page.h"
#include "ui/widgets/paint/faces.h"

namespace harvel::ui::media::video_parts {

inline constexpr float page_left = 11;
inline constexpr float page_right = 489;

widgets::ButtonKind button_kind(bool enabled, bool default_look = false);
// A caption's button width, kept between the two.
float button_width(memory::WidgetUi& ui, std::string_view english, float minimum, float maximum);

// The address box and "Look up"; true when Enter in the box was taken.
bool address_row(memory::WidgetUi& ui, app::media::VideoDialog& dialog, memory::Point origin,
                 const VideoPageWork& work);
// The offer button, the status line and the message line.
void status_rows(memory::WidgetUi& ui, app::media::VideoDialog& dialog, memory::Point origin,
                 const VideoPageWork& work);
// The formats table, or the playlist page, in the results area.
void results_area(memory::WidgetUi& ui, app::media::VideoDialog& dialog, memory::Point origin);

// The labels' column: the widest caption and 17, between 70 and 150.
float label_column(memory::WidgetUi& ui, const app::media::VideoDialog& dialog);
// Save to, the file name or the playlist's quality, Subtitles and the two boxes.
void choice_rows(memory::WidgetUi& ui, app::media::VideoDialog& dialog, memory::Point origin, float column);
// The bottom row and the page's outcome.
VideoPageAnswer bottom_row(memory::WidgetUi& ui, app::media::VideoDialog& dialog, memory::Point origin,
                           bool enter_taken);

}  // namespace harvel::ui::media::video_parts
