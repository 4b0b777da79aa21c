// A downloaded web page's links for the link grabber, made absolute
// against its address (or its base element's).

#include "engine/url.h"
#include "engine/web/page_links.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto page_address = *engine::Url::parse("https://example.com/dir/page.html?q=1");
    (void)engine::extract_page_links(fuzz::text_of(data, size), page_address);
    return 0;
}
