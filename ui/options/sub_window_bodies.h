#pragma once
// The bodies of the Options window's five small editors: a site login, a
// connection exception, the addresses left to the browser, the Alt-click
// choice and the progress-dialog choice. Each edits only its own data and
// answers with its OK / Cancel pair; positions are the design's from the
// pane's origin, mirrored right to left.

#include "app/options/sub_windows.h"
#include "model/settings/settings.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/option_widgets.h"

namespace harvel::ui::options {

PairAnswer login_body(memory::WidgetUi& ui, float width, app::options::LoginEdit& edit, memory::Point origin);
// `working` gives the count's maximum.
PairAnswer exception_body(memory::WidgetUi& ui, float width, app::options::ExceptionEdit& edit,
                          const model::Settings& working, memory::Point origin);
PairAnswer addresses_body(memory::WidgetUi& ui, float width, app::options::AddressesEdit& edit, memory::Point origin);
PairAnswer keys_body(memory::WidgetUi& ui, float width, app::options::KeysEdit& edit, memory::Point origin);
PairAnswer progress_body(memory::WidgetUi& ui, float width, app::options::ProgressEdit& edit, memory::Point origin);

}  // namespace harvel::ui::options
