// A Content-Disposition value and the name rules over it: the input's
// lines are the value, the answer's Content-Type and its address's path.

#include "engine/download.h"
#include "engine/http/response_head.h"
#include "engine/http/response_name.h"
#include "engine/naming/content_disposition.h"
#include "engine/url.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the options and the address are built once and reused for each later input.
    static const auto options = engine::DownloadOptions::defaults();
    static const auto fallback = *engine::Url::parse("http://127.0.0.1/download");
    // split returns at least one piece, even for empty input, so lines[0] needs no size check; the
    // later lines do.
    const auto lines = fuzz::split(fuzz::text_of(data, size), "\n");
    (void)engine::name_from_content_disposition(lines[0]);

    engine::ResponseHead answer{.status = 200, .url = fallback};
    answer.headers.add("Content-Disposition", std::string(lines[0]));
    if (lines.size() > 1) answer.headers.add("Content-Type", std::string(lines[1]));
    if (lines.size() > 2) {
        // A path that does not parse leaves the fallback address in place.
        if (auto url = engine::Url::parse("http://127.0.0.1/" + std::string(lines[2]))) answer.url = *url;
    }
    (void)engine::file_name_for_response(answer, std::nullopt, std::nullopt, options);
    // The fourth line stands in for both optional names; without it they are present but empty,
    // unlike the nullopt of the call before.
    const std::string hint = lines.size() > 3 ? std::string(lines[3]) : std::string();
    (void)engine::file_name_for_response(answer, hint, hint, options);
    return 0;
}
