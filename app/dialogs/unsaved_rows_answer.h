#pragma once
// "Unsaved rows" answered: Yes brings the file's rows back into the list
// (told in a notice), No leaves the file where it is, to be offered again
// at the next start; then the next file is asked about.

#include "app/dialogs/dialog_outcomes.h"

namespace harvel::app {

void apply_unsaved_rows_answer(App& app, DialogAnswer answer);

}  // namespace harvel::app
