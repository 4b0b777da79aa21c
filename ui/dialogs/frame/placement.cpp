/*
 * Works out how large a dialog may be and where it goes, from a `DialogScreen` that carries the
 * scale, the zoom and a way to ask for a monitor's work area. Sizes and places are in points,
 * while the work area is asked for and answered in pixels, so the helpers convert both ways.
 * `fit_dialog_size` limits the size to the room `monitor_room` reports, and `centred_position`
 * places a size over the main window. Where no work area is known, the wanted size and the centred
 * place stand, unless a test size sets the room.
 */
#include "ui/dialogs/frame/placement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "i18n/text_pieces.h"

namespace harvel::ui::dialogs {
namespace {

std::optional<float> decimal(std::string_view text) {
    text = i18n::trim_blanks(text);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

Spot centre_of(const Area& area) { return {(area.left + area.right) / 2, (area.top + area.bottom) / 2}; }

std::optional<ScreenRect> work_area_near(const DialogScreen& screen, float x, float y) {
    if (!screen.work_area_at) return std::nullopt;
    const double p = screen.pixels_per_point;
    return screen.work_area_at(whole_pixel(x * p), whole_pixel(y * p));
}

// A bound that is not a number leaves the value as it is.
float at_most(float value, float bound) { return std::isnan(bound) ? value : std::min(value, bound); }
float at_least(float value, float bound) { return std::isnan(bound) ? value : std::max(value, bound); }

float rounded(float value) { return std::round(value); }

}  // namespace

// The environment is read anew on each call. Off screen needs exactly "1"; a test size is stored
// unread, and one that can't be parsed is passed over in `monitor_room`, which then asks for the
// work area.
DialogScreen screen_of_process(double zoom, double pixels_per_point,
                               std::function<std::optional<ScreenRect>(std::int64_t, std::int64_t)> work_area_at) {
    DialogScreen screen{.zoom = zoom, .pixels_per_point = pixels_per_point,
                        .work_area_at = std::move(work_area_at), .test_screen = std::nullopt, .offscreen = false};
    if (const char* size = std::getenv("QRV_TEST_SCREEN")) screen.test_screen = size;
    if (const char* off = std::getenv("QRV_OFFSCREEN")) screen.offscreen = std::string_view(off) == "1";
    return screen;
}

// Splits at the first small "x", and each half must be a number to its end: "1280x720" is read,
// "1280x720x2" and "1280x" are not.
std::optional<Extent> read_test_screen(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = decimal(text.substr(0, x));
    const auto height = decimal(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return Extent{*width, *height};
}

// Rounds halves away from zero, 2.5 to 3 and -2.5 to -3. NaN has to go first, as it fails both
// comparisons and would reach the cast, which is undefined for values outside the integer's range;
// those are held at its limits.
std::int32_t whole_pixel(double value) {
    if (std::isnan(value)) return 0;
    const double whole = std::round(value);
    if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(whole);
}

std::optional<Extent> monitor_room(const DialogScreen& screen, float x, float y) {
    const double zoom = screen.zoom;
    const double p = screen.pixels_per_point;
    // A readable test size wins over the real monitor and loses 40 pixels of height that the work
    // area does not. At scale and zoom 1, "1280x720" leaves 1264 by 640.
    if (screen.test_screen) {
        if (const auto size = read_test_screen(*screen.test_screen)) {
            return Extent{static_cast<float>(size->width / p - 16 / zoom),
                          static_cast<float>((size->height - 40) / p - 40 / zoom)};
        }
    }
    const auto work = work_area_near(screen, x, y);
    if (!work) return std::nullopt;
    return Extent{static_cast<float>(static_cast<double>(work->right - work->left) / p - 16 / zoom),
                  static_cast<float>(static_cast<double>(work->bottom - work->top) / p - 40 / zoom)};
}

// None off screen, so `centred_position` then leaves the place unbounded; `monitor_room` does not
// look at that flag.
std::optional<Area> monitor_work_area(const DialogScreen& screen, float x, float y) {
    if (screen.offscreen) return std::nullopt;
    const auto work = work_area_near(screen, x, y);
    if (!work) return std::nullopt;
    const double p = screen.pixels_per_point;
    return Area{static_cast<float>(static_cast<double>(work->left) / p),
                static_cast<float>(static_cast<double>(work->top) / p),
                static_cast<float>(static_cast<double>(work->right) / p),
                static_cast<float>(static_cast<double>(work->bottom) / p)};
}

Extent fit_dialog_size(const DialogScreen& screen, const std::optional<Area>& main_window, Extent wanted, Give give) {
    const Spot centre = main_window ? centre_of(*main_window) : Spot{};
    const auto room = monitor_room(screen, centre.x, centre.y);
    if (!room) return wanted;
    // Subtracting the margins can leave very little or a negative number, so the room has a lower
    // limit.
    const float aw = std::max(room->width, smallest_room);
    const float ah = std::max(room->height, smallest_room);
    // Too tall makes the window wider, as the scroll bar takes width, and too wide makes it
    // taller. With 500 usable, a height of 600 that can give 150 by 20 gets 20 more width and no
    // bar, since 450 fits; giving only 50 leaves 550, so the bar's room is added too. Both tests
    // use the wanted size, not the widened one.
    const float gives = wanted.height > ah ? std::max(give.width, 0.0F) : 0;
    const float w = (wanted.height - std::max(give.height, 0.0F) > ah ? wanted.width + scroll_bar_room : wanted.width) +
                    gives;
    const float h = wanted.width > aw ? wanted.height + scroll_bar_room : wanted.height;
    return {std::min(w, aw), std::min(h, ah)};
}

// The frame counts for centring but not for the limits, which use the inner size plus a margin.
// With the centre at 1200, an inner width of 400 and a frame of 10, x is 995; a work area from 0
// to 1280 at zoom 1 pulls it back to 864.
Spot centred_position(const DialogScreen& screen, const Area& main_window, Extent inner, Extent frame) {
    const Spot centre = centre_of(main_window);
    float x = rounded(centre.x - (inner.width + frame.width) / 2);
    float y = rounded(centre.y - (inner.height + frame.height) / 2);
    if (const auto work = monitor_work_area(screen, centre.x, centre.y)) {
        const auto zoom = static_cast<float>(screen.zoom);
        // The left and top limits are applied last, so a dialog larger than the work area keeps
        // its top-left corner in view and runs over on the other sides.
        x = rounded(at_least(at_most(x, work->right - (16 / zoom + inner.width)), work->left));
        y = rounded(at_least(at_most(y, work->bottom - (40 / zoom + inner.height)), work->top));
    }
    return {x, y};
}

}  // namespace harvel::ui::dialogs
