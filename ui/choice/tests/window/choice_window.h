#pragma once
// The choice controls' test dialog: a combo box, a spin box, a number box,
// the Add URL address field with its history, the download-complete
// dialog's Snooze button and the scheduler's two tabs, in English or, with
// `persian`, right to left; with `narrow` the tab row is cut short so its
// translated names squeeze. It reports each change on stdout ("combo: N",
// "spin: V", "number: V", "address: TEXT", "snooze: N", "tab: N").

#include <cstdint>
#include <string>
#include <vector>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::testing {

inline constexpr float dialog_width = 620;
inline constexpr float dialog_height = 400;

struct DialogState {
    std::uint64_t choice = 1;
    std::string spin = "1";
    std::string number = "5";
    std::string address;
    std::vector<std::string> history{"https://example.org/releases/harvel-2.4.tar.gz",
                                     "https://example.org/a/very/long/path/that/keeps/going/on/and/on/for/ever/file.iso",
                                     "ftp://127.0.0.1/pub/readme.txt"};
    bool history_open = false;
    std::size_t tab = 0;
    bool narrow = false;
};

void choice_dialog(memory::WidgetUi& ui, DialogState& state);

}  // namespace harvel::ui::choice::testing
