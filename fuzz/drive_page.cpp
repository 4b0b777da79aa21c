// The page a share drive shows instead of a file: its confirmation form or
// its error message.

#include "engine/url.h"
#include "engine/web/gdrive_page.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto page_address =
        *engine::Url::parse("https://drive.usercontent.google.com/download?id=1AbC-d_EfG&export=download");
    (void)engine::parse_gdrive_page(page_address, fuzz::text_of(data, size));
    return 0;
}
