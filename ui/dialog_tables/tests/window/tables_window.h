#pragma once
// The dialogs' tables' demo window: the speed limiter's sentence and every
// table from fixture records (torrent tree, feeds, articles, rules, a
// rule's feeds and matches, link grabber, video formats, playlist, queues,
// queue files, sounds, browsers, and the logins, exceptions and paired
// devices lists). It prints "field x=N" with the sentence field's left
// edge where it is seen, then "tables drawn".

#include "ui/memory/widget_ui.h"

namespace harvel::ui::dialog_tables::testing {

inline constexpr float dialog_width = 1560;
inline constexpr float dialog_height = 930;

struct DemoData;
struct Demo {
    Demo();
    ~Demo();
    DemoData* data;
    bool told = false;
};

void tables_dialog(memory::WidgetUi& ui, Demo& demo, bool persian);

}  // namespace harvel::ui::dialog_tables::testing
