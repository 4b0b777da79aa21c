// The settings record, read strictly, read field by field as a damaged
// file is, and written back.

#include "fuzz/fuzz_input.h"
#include "json/record_writer.h"
#include "model/settings/settings_form.h"
#include "model/settings/tolerant_settings.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text_of(data, size);
    (void)model::settings_from_text(text);
    auto tolerant = model::settings_from_text_tolerant(text, model::Settings::defaults());
    if (!tolerant) return 0;
    std::string written;
    json::CompactWriter writer(written);
    model::write_settings(writer, tolerant->settings);
    return 0;
}
