// The settings record, read strictly, read field by field as a damaged
// file is, and written back: what was read must read back from what was
// written, or the next start would lose what this one saved.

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
    if (writer.fault()) return 0;
    auto again = model::settings_from_text(written);
    if (!again || !model::settings_from_value(tolerant->settings.to_value())) __builtin_trap();
    return 0;
}
