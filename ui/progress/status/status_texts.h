#pragma once
// What the progress window's "Download status" page says about its row:
// the address line, the error-paragraph case, the status, downloaded and
// rate values, the resume answer and the Pause/Resume button's caption and
// effect. Pure over the row and what runs it; every text translated.

#include <optional>
#include <string>

#include "app/core/row_texts.h"
#include "model/records/item.h"

namespace harvel::ui::progress {

// The address shown and copied: without its password; a video's live
// address while it runs, else its file address when it has one.
std::string address_line(const model::Item& row, const app::RowLive& live);

// Only the Status row and the error as a paragraph: an Error row whose last
// run ended on a web page in place of the file, or a video with parts.
bool error_paragraph_mode(const model::Item& row, const app::RowLive& live);
// The error paragraph's row that has "Open in browser": the web-page case.
bool web_page_case(const model::Item& row, const app::RowLive& live);

std::string status_text(const model::Item& row, const app::RowLive& live);
// The size text, then " ( 37.50 % )" (the locale's percent elsewhere).
std::string downloaded_text(const model::Item& row, bool english);
std::string rate_text(const model::Item& row, const app::RowLive& live);
std::string resume_text(const model::Item& row);

struct PauseButton {
    std::string caption;  // English
    bool enabled = true;
    bool resumes = false;  // pressing it answers Start, else Pause
};
PauseButton pause_button(const model::Item& row);

}  // namespace harvel::ui::progress
