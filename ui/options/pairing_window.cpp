/*
 * Draws the pairing window's body afresh each frame and turns the frame's input into one answer.
 * The addresses and the pairing status are read first, then the button at the bottom is drawn, and
 * then one of four bodies is chosen in a fixed order: no address, a paired device, this computer
 * only, or the code still waiting. Nothing is remembered here between frames, so a new code or a
 * finished pairing shows as soon as the remote reports it. The height is worked out by a function
 * of its own, and the caller hands it back in for placing the button.
 */
#include "ui/options/pairing_window.h"

#include <string>
#include <vector>

#include "app/options/remote_choices.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/dialogs/helpers/qr_code.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using dialogs::design_rect;
namespace ui_input = memory::ui_input;

// The countdown moves on whole seconds; two frames a second keep it on time.
constexpr double countdown_frame = 0.5;
// The code's page; three lines of a sentence and Close below them.
constexpr float full_height = 420;
// With 112 the button spans y 79 to 100, below a sentence that starts at y 30.
constexpr float short_height = 112;
constexpr float code_size = 26;

void paragraph(memory::WidgetUi& ui, memory::Point origin, float y, const std::string& text, theme::Colour colour) {
    paragraphs::winui::paragraph(ui, origin.x + 14, origin.y + y, text, colour, origin.x + 346, 14);
}

// The code with its QR code and the address, or "New code" once none works.
void waiting(memory::WidgetUi& ui, remote::RemoteControl& remote, const std::string& address,
             const remote::PairingStatus& pairing, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    paragraph(ui, origin, 24,
              i18n::tr("On the phone, scan this code with the camera, or open the address and enter the code."),
              palette.text);
    // The link is built from the code as it stands, present or not, so the picture and the address
    // keep their places when the code has run out.
    dialogs::draw_qr_code(ui.painter(), design_rect(origin, 90, 56, 270, 236),
                          opt::pairing_link(address, pairing.code));
    read_only_ltr_field(ui, design_rect(origin, 14, 246, 346, 267), address);
    // The return at the end of this branch keeps "New code" away while a code still works, so a
    // click can't replace one that is in use.
    if (pairing.code) {
        memory::winui::label(ui, origin.x + 14, origin.y + 300, i18n::tr("Code:"), palette.text);
        if (ui.engine())
            widgets::paint_label(ui.painter(), ui.canvas(), {.family = "tahoma-bold", .size = code_size},
                                 origin.x + 80, origin.y + 304, i18n::isolate_ltr(opt::grouped_code(pairing.code->code)),
                                 palette.text);
        paragraph(ui, origin, 336,
                  i18n::format_named(i18n::tr("Waiting for the device. The code works for {time}."),
                                     {{"time", i18n::isolate_ltr(opt::countdown_text(pairing.code->left))}}),
                  palette.text);
        return;
    }
    paragraph(ui, origin, 300, i18n::tr("This code can't be used any more."), palette.warning);
    // The call's result is dropped: a later frame reads the pairing status again and shows
    // whatever code it holds then.
    if (buttons::winui::text_button(ui, design_rect(origin, 14, 318, 114, 339), "New code",
                                    widgets::ButtonKind::normal, false)
            .clicked)
        (void)remote.new_pairing_code();
}

}  // namespace

// These two conditions pick the short window, and they are the ones pairing_window tests for its
// one-sentence bodies. A change to either test belongs in both places, or the waiting code lands
// in a window 112 points high.
float pairing_window_height(remote::RemoteControl& remote) {
    if (remote.status_sorted().empty() || opt::this_computer_only(remote.status())) return short_height;
    return full_height;
}

PairAnswer pairing_window(memory::WidgetUi& ui, float height, remote::RemoteControl& remote, memory::Point origin) {
    // Asked for before any return, so each of the bodies is redrawn without input and a change in
    // the remote is noticed within half a second.
    ui.request_frame_after(countdown_frame);
    // The addresses and the pairing are read once, so the caption, the body and the answer of one
    // frame agree about them.
    const std::vector<std::string> addresses = remote.status_sorted();
    const remote::PairingStatus pairing = remote.pairing_status();
    const bool paired = pairing.paired.has_value();
    // "Done" names a state elsewhere (a file's progress); on this button it
    // closes the finished pairing, which Persian says with another word.
    const std::string caption = paired ? i18n::tr_ctx("button", "Done") : i18n::tr("Close");
    // One button serves all the bodies. Its click is only noted here, because the branch below
    // decides whether it means `ok` or `cancel`. At height 420 it spans y 387 to 408.
    const bool button = buttons::winui::push_button(ui, design_rect(origin, 274, height - 33, 347, height - 12), caption,
                                                    widgets::ButtonKind::default_button, false,
                                                    paired ? "Done" : "Close")
                            .clicked;
    const bool escape = ui_input::escape_pressed(ui.input());
    const theme::Palette& palette = theme::active_palette();
    if (addresses.empty()) {
        paragraph(ui, origin, 30, i18n::tr("Harvel can't be reached on the network now: Options → Remote says why."),
                  palette.warning);
        return button || escape ? PairAnswer::cancel : PairAnswer::nothing;
    }
    if (paired) {
        paragraph(ui, origin, 30,
                  i18n::format_named(i18n::tr("{device} is paired. It can control Harvel now."),
                                     {{"device", i18n::isolate_auto(*pairing.paired)}}),
                  palette.text);
        // The pairing is already done, so there is nothing left to cancel: Escape and plain Enter
        // count as Done too.
        return button || escape || ui_input::plain_enter_pressed(ui.input()) ? PairAnswer::ok : PairAnswer::nothing;
    }
    // Tested after the paired case, so a device that has just paired is still named when the
    // remote is limited to this computer.
    if (opt::this_computer_only(remote.status())) {
        paragraph(ui, origin, 30,
                  i18n::tr("Only this computer can connect, so no phone can pair now. To pair one, choose a network "
                           "address for \"Listen on:\" in Options → Remote."),
                  palette.text);
        return button || escape ? PairAnswer::cancel : PairAnswer::nothing;
    }
    // front() has an element to give, because an empty list returned further up.
    waiting(ui, remote, addresses.front(), pairing, origin);
    return button || escape ? PairAnswer::cancel : PairAnswer::nothing;
}

}  // namespace harvel::ui::options
