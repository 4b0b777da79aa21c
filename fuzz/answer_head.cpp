// The head of a server's answer as curl hands its lines over (status
// line, headers, folded lines, interim heads), and what the download reads
// of the final head: the body's length, its range, whether its type must be
// sniffed, and the file's name.

#include "engine/download.h"
#include "engine/http/content_range.h"
#include "engine/http/head_lines.h"
#include "engine/http/response_head.h"
#include "engine/http/response_name.h"
#include "engine/url.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto options = engine::DownloadOptions::defaults();
    static const auto address = *engine::Url::parse("http://127.0.0.1/files/archive.tar.gz?x=1");
    engine::HeadLines head;
    for (auto line : fuzz::split(fuzz::text_of(data, size), "\n")) {
        // Curl hands each line over with its line end, which is cut.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!head.add(line)) continue;
        const engine::ResponseHead answer{.status = head.status, .headers = head.lines, .url = address};
        (void)engine::announced_length(answer.headers);
        (void)engine::parse_content_range(answer.headers);
        (void)engine::needs_type_sniff(answer, std::nullopt);
        (void)engine::file_name_for_response(answer, std::nullopt, std::nullopt, options);
        head = {};
    }
    return 0;
}
