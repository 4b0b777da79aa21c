#pragma once
// The "DNS settings" window's body: the three ways to ask (a way the
// provider does not offer greyed), the server rows of the provider or of
// the user's own servers, the fallback, the note, "Test" with its result
// line (the check's message first, in the warning colour), and OK only
// while the choice passes the check.

#include "app/options/sub_windows.h"
#include "app/wake/wake.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/option_widgets.h"

namespace harvel::ui::options {

// `wake` reaches the window when a test started here has its answer.
PairAnswer dns_editor(memory::WidgetUi& ui, float width, app::options::DnsWindowState& edit,
                      const app::WakeFunction& wake, memory::Point origin);

}  // namespace harvel::ui::options
