#pragma once
// The 26 icons the program draws itself (toolbar buttons, options pages,
// three marks): two-colour line drawings written as SVG text from one
// template, their colour pairs by state and icon style, and the image of
// each (URI and bytes) kept per thread. Drawing thread; no lock.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/controls.h"
#include "ui/theme/palette.h"

namespace harvel::ui::icons {

enum class DrawnIcon : std::uint8_t {
    add_url, add_torrent, resume, stop, stop_all, delete_one, delete_completed, options, scheduler,
    start_queue, stop_queue, drag_out, page_general, page_file_types, page_save_to, page_downloads,
    page_connection, page_proxy, page_logins, page_sounds, page_regional, page_archives, page_remote,
    helper_video, helper_merge, helper_checked,
};
inline constexpr std::size_t drawn_icon_count = 26;

// The name in the icon's URI ("add-url").
std::string_view drawn_icon_name(DrawnIcon id);
// The icon-set picture a toolbar id tries first ("tb-add-url"); none for
// ids past the toolbar's eleven.
std::optional<std::string_view> set_icon_name(DrawnIcon id);

// "#rrggbb" texts of the gradient's two stops.
struct StopColours {
    std::string first;
    std::string second;
    bool operator==(const StopColours&) const = default;
};

// What decides a drawn image: the colours are the palette's as chosen by
// `drawn_key` (both 0 for an enabled icon in the colour style).
struct DrawnKey {
    bool enabled = true;
    theme::IconMode style = theme::IconMode::colour;
    DrawnIcon id = DrawnIcon::add_url;
    theme::Colour first = 0;
    theme::Colour second = 0;
    bool operator==(const DrawnKey&) const = default;
};

// Enabled: colour style 0 and 0 (the grey pair of Resume to Delete, where
// it reads below 4.5:1 on the palette's `window`, darkened to that), mono
// `text` twice, accent `accent` twice; disabled in any style
// `icon.disabled` and `icon.disabled.end`.
DrawnKey drawn_key(DrawnIcon id, bool enabled, theme::IconMode style, const theme::Palette& palette);

// The stop colours of a key: the id's own pair for an enabled icon in the
// colour style, else the key's colours written out.
StopColours stop_colors(const DrawnKey& key);

// The icon's SVG: 32 × 32 over a 24-unit view box, unfilled, stroked 1.5
// wide with round caps and joins by a gradient from (2, 2) to (22, 22)
// running `first` to `second`, around the id's shapes. The colours go in
// as they are.
std::string svg_text(DrawnIcon id, std::string_view first, std::string_view second);

struct DrawnImage {
    std::string uri;  // bytes://qrv/toolbar/<name>-on|off-<first><second>.svg
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// The image of a key, made once per thread and key.
DrawnImage load(const DrawnKey& key);

}  // namespace harvel::ui::icons
