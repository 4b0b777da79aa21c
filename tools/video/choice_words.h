#pragma once
// A choice's words as the user reads them, in the interface language: the
// sound choices are sentences around their type, the others their English
// label, which is names and numbers only.

#include <string>

#include "tools/video/choices.h"

namespace harvel::tools {

// `isolate`: the Latin parts (the label, a sound's type) are set apart
// from the sentence's direction, as the windows show them.
std::string shown_choice_label(const QualityChoice& choice, bool isolate);

}  // namespace harvel::tools
