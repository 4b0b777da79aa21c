// "Get ready for video downloads": the headline, the three rows with their
// pictograms, the run's bar and status line, the advice and the buttons.

#include <array>
#include <cmath>

#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/media/helpers/helpers_windows.h"
#include "ui/media/helpers/window_parts.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/headline.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/progress_bars/progress_bar.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::media {
namespace {

using app::media::HelpersOffer;

// Draws the offer to fetch the video helpers, follows its run and reports whether to start or
// close. offer_window sizes the dialog, lets offer_body draw it and acts on the OfferAnswer after
// the frame. Headline, wrapped failure and advice can need more height than the base size has, so
// the body leaves their extra heights under three keys and offer_window adds them when it next
// sizes the window. Once offer.run is set, the same body also shows a progress bar and a status
// line and swaps the buttons.
constexpr std::string_view offer_banner_key = "helpers-banner";
constexpr std::string_view offer_error_key = "helpers-error";
constexpr std::string_view offer_advice_key = "helpers-advice";
constexpr float offer_width = 520;
// The window's 520 less 20 on each side, the same span a wrapped failure fills from x + 20 to x +
// 500.
constexpr float status_room = 480;

// Title and text are kept in English and translated when drawn, so the table can be a compile-time
// constant.
struct OfferRow {
    icons::DrawnIcon icon;
    std::string_view title;
    std::string_view text;
};
constexpr std::array<OfferRow, 3> offer_rows{{
    {icons::DrawnIcon::helper_video, "yt-dlp: finds the video",
     "Reads a page and lists every quality the site offers, up to 4K, from YouTube, Vimeo and over a thousand other "
     "sites."},
    {icons::DrawnIcon::helper_merge, "ffmpeg: joins picture and sound",
     "Sites send their best quality as separate video and audio. ffmpeg puts them together into one file that plays "
     "anywhere."},
    {icons::DrawnIcon::helper_checked, "Free, official and checked",
     "Both are open source. ffmpeg is your system's (apt install ffmpeg); Harvel gets yt-dlp from its official "
     "release with its own downloader and checks its signature before it runs. About 35 MB, once."},
}};

theme::Colour tone_colour(app::media::StatusTone tone) {
    const theme::Palette& palette = theme::active_palette();
    switch (tone) {
        case app::media::StatusTone::Error: return palette.error;
        case app::media::StatusTone::Success: return palette.success;
        // Text, like a value outside the listed ones, ends at the plain text colour below.
        case app::media::StatusTone::Text: break;
    }
    return palette.text;
}

// The status line at y; the extra height a wrapped failure needs.
float draw_status(memory::WidgetUi& ui, const app::media::OfferStatus& status, float x, float y) {
    const float width = memory::winui::body_text_width(ui, status.text);
    const theme::Colour colour = tone_colour(status.tone);
    // Failures alone are wrapped, so that their whole reason can be read; other long texts are cut
    // to one line.
    if (status.tone == app::media::StatusTone::Error && width > status_room) {
        const std::size_t lines = paragraphs::winui::paragraph(ui, x + 20, y, status.text, colour, x + 500, 16);
        // The first line is already in the base height, so three lines add 32. The test for 0
        // keeps the unsigned count from wrapping round to a huge number.
        return 16.0f * static_cast<float>(lines > 0 ? lines - 1 : 0);
    }
    // Centres the text by its shown width: one of 200 starts at x + 160, while one of 600 counts
    // as 480, starts at x + 20 and is cut at x + 500.
    const float shown = std::min(width, status_room);
    const float left = std::round(x + (offer_width - shown) / 2);
    text_widgets::winui::elided_label(ui, left, y, status.text, colour, left + status_room, {"helpers-status"});
    return 0;
}

}  // namespace

OfferAnswer offer_body(memory::WidgetUi& ui, const HelpersOffer& offer, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + offer_width);
    const theme::Palette& palette = theme::active_palette();
    const float x = origin.x;
    // What headline returns is added to the origin, so a taller headline pushes the rows, the bar
    // and the buttons down together.
    const float top = origin.y + paragraphs::winui::headline(
                                     ui, x, origin.y, offer_width, offer_banner_key,
                                     i18n::tr("Download videos from YouTube and 1,000+ sites"),
                                     i18n::tr("Two free helpers make it work. Get them now, and saving a video is one "
                                              "click away when you find one."));
    for (std::size_t i = 0; i < offer_rows.size(); ++i) {
        // Rows start 100, 172 and 244 below top, which leaves the third 78 points before the
        // separator at 322 when there is no run.
        const float y = top + 100 + 72 * static_cast<float>(i);
        // design_rect adds the origin itself, so it is taken off y again here. The result is a
        // 32-point square.
        draw_pictogram(ui, offer_rows[i].icon, dialogs::design_rect(origin, 22, y - origin.y + 2, 54, y - origin.y + 34));
        draw_bold(ui, x + 68, y + 11, i18n::tr(offer_rows[i].title), palette.text);
        paragraphs::winui::paragraph(ui, x + 68, y + 29, i18n::tr(offer_rows[i].text), palette.text_muted, x + 502, 14);
    }

    // Stays empty without a run; the advice text and the button states below rely on that to tell
    // an offer from a run.
    std::optional<app::HelpersStatus> status;
    float bottom = 322;
    if (offer.run) {
        // One snapshot serves the whole frame, so bar, status line, advice and buttons agree even
        // if the run moves on meanwhile.
        status = offer.run->run->snapshot();
        const app::media::OfferStatus shown = app::media::offer_status(*status, offer.run->progress.fraction());
        // The bar follows the mirror frame itself: given in left-to-right terms.
        progress_bars::paint_progress(ui.painter(), {x + 100, top + 312, x + 420, top + 320}, true, shown.fraction,
                                      ui.now());
        const float extra = draw_status(ui, shown, x, top + 340);
        // Stored also when it is 0, so the window shrinks back once a wrapped failure is replaced
        // by a short status.
        paragraphs::remember_extra_height(ui, offer_error_key, extra);
        // The bar and status line take 36 points more than the 322 of a plain offer, the same step
        // as from 382 to 418 in offer_window.
        bottom = 358 + extra;
    }
    // Measured from the origin, not from top, because design_rect and the button places count from
    // there.
    const float band = top - origin.y + bottom;
    const memory::Rect line = dialogs::design_rect(origin, 16, band, 16 + 488, band);
    widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x1, line.y0, palette.group_line);
    const std::size_t lines = paragraphs::winui::paragraph(ui, x + 16, origin.y + band + 20,
                                                           app::media::offer_advice(status), palette.text_muted,
                                                           x + 504, 16);
    const float advice_extra = 16.0f * static_cast<float>(lines > 0 ? lines - 1 : 0);
    paragraphs::remember_extra_height(ui, offer_advice_key, advice_extra);

    const bool running = status && !status->finished;
    // Needs a finished run with a failure, so "Try again" is not drawn during a run or after a
    // success.
    const bool failed = status && status->finished && status->failure;
    // With no extra height a plain offer puts its buttons at 322 + 28 = 350; they end at 375, 7
    // points above the window's bottom at 382. A run gives 386, 411 and 418.
    const float buttons_y = band + 28 + advice_extra;
    const bool enter = memory::ui_input::plain_enter_pressed(ui.input());
    OfferAnswer answer = OfferAnswer::stay;
    if (offer.run) {
        const auto places = two_button_places(ui, "&Try again", "&Close", 6, 504, 200);
        if (!running && failed &&
            buttons::winui::text_button(ui, place_rect(origin, places[0], buttons_y, 25), "&Try again",
                                        widgets::ButtonKind::normal, false)
                .clicked) {
            answer = OfferAnswer::start;
        }
        // Close is the default here, so Enter closes, unless "Try again" was pressed in the same
        // frame. It is offered during the run too.
        if (buttons::winui::text_button(ui, place_rect(origin, places[1], buttons_y, 25), "&Close",
                                        widgets::ButtonKind::default_button, false)
                .clicked ||
            (enter && answer == OfferAnswer::stay)) {
            answer = OfferAnswer::close;
        }
    } else {
        const auto places = two_button_places(ui, "&Not now", "&Yes, download them (recommended)", 6, 504, 360);
        if (buttons::winui::text_button(ui, place_rect(origin, places[0], buttons_y, 25), "&Not now",
                                        widgets::ButtonKind::normal, false)
                .clicked) {
            answer = OfferAnswer::close;
        }
        // Without a run Enter means yes, unless "Not now" was pressed in the same frame.
        if (buttons::winui::text_button(ui, place_rect(origin, places[1], buttons_y, 25),
                                        "&Yes, download them (recommended)", widgets::ButtonKind::accent, false)
                .clicked ||
            (enter && answer == OfferAnswer::stay)) {
            answer = OfferAnswer::start;
        }
    }
    // Escape comes last and gives way to any button or Enter answer already found.
    if (answer == OfferAnswer::stay && memory::ui_input::escape_pressed(ui.input())) answer = OfferAnswer::close;
    return answer;
}

bool offer_window(dialogs::DialogOwner& owner, HelpersOffer& offer, const asio::any_io_executor& runtime,
                  const app::WakeFunction& wake) {
    // The size is needed before the body runs, so the heights added are those stored by an earlier
    // frame. During a run, a failure of three lines and advice of two give 418 + 32 + 16 = 466
    // under a headline that needs nothing extra.
    const float height = (offer.run ? 418.0f : 382.0f) + memory::ui_state::get_grow(offer_banner_key) +
                         memory::ui_state::get_grow(offer_error_key) + memory::ui_state::get_grow(offer_advice_key);
    const dialogs::DialogRequest request{.id = "helpers",
                                         .title = "Get ready for video downloads",
                                         .base_size = {offer_width, height},
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = false,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::helpers_topic};
    OfferAnswer answer = OfferAnswer::stay;
    const auto step = dialogs::show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        // Asks for another frame 0.15 seconds later while the run is unfinished, so the bar moves
        // on without any input.
        if (offer.run && !offer.run->run->snapshot().finished) ui.request_frame_after(0.15);
        answer = offer_body(ui, offer, origin);
        return answer == OfferAnswer::close ? dialogs::DialogStep<>{dialogs::Done<std::monostate>{}}
                                            : dialogs::DialogStep<>{dialogs::Open{}};
    });
    // The run starts after the frame, for a first yes and for "Try again" alike. The dialog stays
    // open on this answer, since close alone ends it from the body.
    if (answer == OfferAnswer::start) app::media::start_offer_run(offer, runtime, wake);
    return dialogs::kind_of(step) != dialogs::StepKind::open;
}

}  // namespace harvel::ui::media
