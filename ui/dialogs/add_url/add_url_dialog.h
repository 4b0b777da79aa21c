#pragma once
// The Add URL window ("Enter new address to download"): the address box
// with its history, the site login boxes and the error line. It takes the
// clipboard's answer and keeps the login boxes in step with the site
// logins (app/dialogs/add_url_state.h) before drawing; its only output is
// the frame's step, which the App applies.

#include "app/dialogs/add_url_state.h"
#include "model/settings/settings.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

// The error line has its own row under the login's frame.
inline constexpr Extent add_url_size{560, 111};

DialogStep<app::AcceptedAddress> add_url_window(DialogOwner& owner, app::AddUrlDialog& dialog,
                                                const model::Settings& settings);
DialogStep<app::AcceptedAddress> add_url_body(memory::WidgetUi& ui, app::AddUrlDialog& dialog,
                                              memory::Point origin);

}  // namespace harvel::ui::dialogs
