// The options window's edits merged into the live settings: the input holds
// the live, the starting and the edited settings apart by the file
// separator, each read as a damaged file is.

#include "fuzz/fuzz_input.h"
#include "model/settings/merge.h"
#include "model/settings/tolerant_settings.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto texts = fuzz::split(fuzz::text_of(data, size), fuzz::file_separator);
    // A missing or unreadable text stands as the one before it, so an input
    // of one text merges edits that change nothing.
    model::Settings read[3];
    for (std::size_t n = 0; n < 3; ++n) {
        read[n] = n == 0 ? model::Settings::defaults() : read[n - 1];
        if (n >= texts.size()) continue;
        if (auto settings = model::settings_from_text_tolerant(texts[n], read[n])) read[n] = settings->settings;
    }
    (void)model::merge_settings_edits(read[0], read[1], read[2]);
    return 0;
}
