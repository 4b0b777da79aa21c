#pragma once
// What the main window asks of the App about its list: the status bar's
// texts (the count, the selection, the list file being read, the running
// downloads' speed), the gestures that open a row (Enter and double-click:
// its file or its progress window; Alt+Enter: its properties) and the
// reveal of one download that a browser or `harvel-cli` asked to see.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/running_rows.h"
#include "app/imports/list_imports.h"
#include "model/records/item.h"

namespace harvel::app {
class App;
}

namespace harvel::app::mainlist {

// "{count}, {speed}" over the rows that run; none when none does.
std::optional<std::string> speed_summary(const std::vector<model::Item>& items, const RunningRows& running);
// "{n} downloads", and "   {n} selected" after it from two selected rows on.
std::string status_left(std::size_t shown, std::size_t selected);
// The last component of the first list file being read; none while none is.
std::optional<std::string> reading_file(const ListImports& imports);
// "Reading the list: 40,000 of 100,000 downloads" while its rows arrive.
std::optional<std::string> arrival_status(const App& app);
// "Reading {file}..." (the name isolated), then the summary, joined by
// three spaces; empty when neither is there.
std::string status_right(const std::optional<std::string>& reading, const std::optional<std::string>& summary);

// Enter or double-click: a finished row's file opens; any other row's
// progress window opens, shows again or comes to the front.
void activate_row(App& app, std::uint64_t id);
// Alt+Enter: the row's properties window.
void open_properties(App& app, std::uint64_t id);
// A double-click: a finished row shows its properties unless the setting
// says a double-click opens the file.
void double_click_row(App& app, std::uint64_t id);

// The newest row whose address is `address` (trimmed) becomes the only
// selected one, the view switching to All when it hides the row, and the
// window is asked to scroll to it (`App::reveal_row`). False: no row has it.
bool reveal_download(App& app, std::string_view address);

}  // namespace harvel::app::mainlist
