// Reading an answer: its range, its wait, whether it is a page or a bot
// check, the name of its file, and what to do after a failure.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/download.h"
#include "engine/http/bot_check.h"
#include "engine/http/content_range.h"
#include "engine/http/response_name.h"
#include "engine/http/retry_after.h"
#include "engine/http/retry_rules.h"
#include "engine/http/web_page.h"
#include "engine/tests/rig/basics.h"

namespace harvel::engine {
namespace {

using test::url_of;

using namespace std::chrono_literals;
using std::chrono::nanoseconds;


HeaderList one_header(std::string name, std::string value) {
    HeaderList headers;
    headers.add(std::move(name), std::move(value));
    return headers;
}

TEST(ContentRange, ReadsRangesAndRefusesTheRestWithTheHeaderText) {
    struct Case {
        std::optional<std::string> value;
        std::optional<ContentRange> range;
    };
    const Case cases[] = {
        {"bytes 0-99/1000", ContentRange{0, 99, 1000}},
        {"bytes 0-99/*", ContentRange{0, 99, std::nullopt}},
        {"bytes  +5 - 9 / 10 ", ContentRange{5, 9, 10}},
        {"bytes 0-18446744073709551615/*", ContentRange{0, 18446744073709551615u, std::nullopt}},
        {"bytes */1000", std::nullopt},
        {"items 0-99/1000", std::nullopt},
        {"Bytes 0-99/1000", std::nullopt},
        {"bytes=0-99/1000", std::nullopt},
        {"bytes 0-99", std::nullopt},
        {"bytes 0/99-100", std::nullopt},  // the '-' must come before the '/'
        {"bytes -1-99/1000", std::nullopt},
        {"bytes 0-99/-1", std::nullopt},
        {"bytes 0-18446744073709551616/*", std::nullopt},
        {"bytes 0x0-9/10", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto headers = c.value ? one_header("content-range", *c.value) : HeaderList{};
        const auto parsed = parse_content_range(headers);
        if (c.range) {
            ASSERT_TRUE(parsed) << *c.value;
            EXPECT_EQ(*parsed, *c.range);
        } else {
            ASSERT_FALSE(parsed) << c.value.value_or("(absent)");
            ASSERT_TRUE(parsed.error().is<DownloadError::BadRange>());
            EXPECT_EQ(parsed.error().text(),
                      "server sent an unexpected range: " + c.value.value_or(""));
        }
    }
}

TEST(RetryAfter, SecondsOrAnHttpDate) {
    // Mon, 01 Jan 2024 00:00:00 GMT, half a second in.
    const auto now = std::chrono::sys_days{std::chrono::year{2024} / 1 / 1} + 500ms;
    struct Case {
        std::optional<std::string> value;
        std::optional<nanoseconds> wait;
    };
    const Case cases[] = {
        {"120", 120s},
        {" +5 ", 5s},
        {"0", 0s},
        {"18446744073709551615", nanoseconds::max()},
        {"18446744073709551616", std::nullopt},  // too big, and no date
        {"-5", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"Mon, 01 Jan 2024 00:02:00 GMT", 119500ms},
        {"Mon Jan  1 00:02:00 2024", 119500ms},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 0s},
        {"Mon, 01 Jan 2024 00:00:00 GMT", 0s},
        // Too far ahead for nanoseconds: the longest wait, less the half second.
        {"Fri, 31 Dec 9999 23:59:59 GMT", nanoseconds::max() - 500ms},
        {"tomorrow", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto headers = c.value ? one_header("Retry-After", *c.value) : HeaderList{};
        EXPECT_EQ(retry_after_secs(headers, now), c.wait) << c.value.value_or("(absent)");
    }
}

TEST(WebPage, HtmlTypesIgnoreCaseAndParameters) {
    EXPECT_TRUE(is_html_type("text/html"));
    EXPECT_TRUE(is_html_type(" Text/HTML ; charset=utf-8"));
    EXPECT_TRUE(is_html_type("application/xhtml+xml"));
    EXPECT_FALSE(is_html_type("text/html5"));
    EXPECT_FALSE(is_html_type("text/plain; x=text/html"));
    EXPECT_TRUE(is_html_response(one_header("content-type", "text/html; charset=utf-8")));
    EXPECT_FALSE(is_html_response(one_header("content-type", "text/html\x01")));
    EXPECT_FALSE(is_html_response({}));
}

TEST(WebPage, BodiesThatStartLikeAPage) {
    using namespace std::string_literals;
    struct Case {
        std::string head;
        bool page;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF   <!DOCTYPE HTML><html>", true},
        {"\r\n\t\f <HTML lang=en>", true},
        {"<!-- generated -->", true},
        {"<Script>location='x'</script>", true},
        {"   %PDF-1.7\n", false},
        {"PK\x03\x04"s, false},
        {"<?xml version='1.0'?><html>", false},
        {"0123456789abcdef<html>", false},  // after 16 bytes of other text
        {"\v<html>", false},                // vertical tab is not a page's blank
        {"<htm", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(looks_like_html(c.head), c.page) << c.head;
    const std::vector<std::uint8_t> bytes{'<', 'h', 't', 'm', 'l', '>'};
    EXPECT_TRUE(looks_like_html(std::span<const std::uint8_t>(bytes)));
}

TEST(WebPage, ExtensionsOfNamesAndPaths) {
    EXPECT_TRUE(extension_in("setup.EXE", file_extensions()));
    EXPECT_TRUE(extension_in("/dir.v2/archive.tar.xz", file_extensions()));
    EXPECT_FALSE(extension_in("/dir.zip/readme", file_extensions()));
    EXPECT_FALSE(extension_in(".zip", file_extensions()));
    EXPECT_FALSE(extension_in("name.", file_extensions()));
    EXPECT_TRUE(is_page_name("index.SHTML", std::nullopt));
    EXPECT_TRUE(is_page_name(std::nullopt, "application/xhtml+xml"));
    EXPECT_FALSE(is_page_name("file.php", "application/octet-stream"));
}

TEST(WebPage, ExpectsFileFromTheReportedTypeNameAndSize) {
    struct Case {
        std::optional<std::string> type;
        std::optional<std::uint64_t> size;
        std::optional<std::string> name;
        const char* address;
        bool file;
    };
    const Case cases[] = {
        {"text/html; charset=utf-8", 100'000'000, "a.zip", "https://h/a.zip", false},
        {"application/octet-stream", std::nullopt, "index.html", "https://h/", true},
        {"  ", std::nullopt, "setup.exe", "https://h/", true},  // a blank type says nothing
        {std::nullopt, std::nullopt, "setup.exe", "https://h/", true},
        {std::nullopt, std::nullopt, std::nullopt, "https://h/files/setup.exe?x=1", true},
        {std::nullopt, 10'000'000, "page.html", "https://h/", false},
        {std::nullopt, 300'000, "blob", "https://h/", true},
        {std::nullopt, 262'144, "blob", "https://h/", false},
        {std::nullopt, std::nullopt, "notes.txt", "https://h/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expects_file(c.type, c.size, c.name, url_of(c.address)), c.file)
            << c.type.value_or("-") << " " << c.name.value_or(c.address);
    }
}

TEST(WebPage, ExpectsBinaryBodyByTypeAndName) {
    struct Case {
        std::optional<std::string> type;
        const char* name;
        bool binary;
    };
    const Case cases[] = {
        {"text/html", "setup.exe", false},
        {std::nullopt, "report.doc", false},  // old office names are also saved pages
        {std::nullopt, "report.docx", true},
        {"application/octet-stream", "index.htm", false},
        {std::nullopt, "download", false},
        {"", "download", false},
        {"image/svg+xml", "download", false},
        {"image/png", "download", true},
        {"Video/MP4; codecs=avc1", "watch", true},
        {"audio/mpeg", "x", true},
        {"model/gltf", "x", false},  // five letters, but not a media type
        {"application/x-bittorrent", "x", true},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "x", true},
        {"application/json", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expects_binary_body(c.type, c.name), c.binary)
            << c.type.value_or("-") << " " << c.name;
}

TEST(BotCheck, ChallengeHeaderOrAkamaiPageOn403) {
    HeaderList challenge = one_header("CF-Mitigated", "Challenge");
    EXPECT_TRUE(is_bot_check(403, challenge));
    EXPECT_FALSE(is_bot_check(503, challenge));
    EXPECT_FALSE(is_bot_check(403, one_header("cf-mitigated", " challenge")));

    HeaderList akamai = one_header("Server", " akamaighost ");
    EXPECT_FALSE(is_bot_check(403, akamai));  // not a page
    akamai.add("Content-Type", "text/html");
    EXPECT_TRUE(is_bot_check(403, akamai));
    EXPECT_FALSE(is_bot_check(200, akamai));
    HeaderList other = one_header("Server", "nginx");
    other.add("Content-Type", "text/html");
    EXPECT_FALSE(is_bot_check(403, other));
}

TEST(ResponseName, TheHintsSuggestionUnlessTheServerNamesTheFile) {
    const auto options = DownloadOptions::defaults();
    ResponseHead head;
    head.url = url_of("https://h/watch.php?v=1");
    head.headers.add("Content-Type", "application/octet-stream");

    EXPECT_TRUE(needs_type_sniff(head, std::nullopt));
    EXPECT_TRUE(needs_type_sniff(head, "  "));
    EXPECT_FALSE(needs_type_sniff(head, "clip.mp4"));
    EXPECT_EQ(file_name_for_response(head, "mp4", std::nullopt, options), "watch.mp4");
    EXPECT_EQ(file_name_for_response(head, std::nullopt, "a/b:c.mp4", options), "a_b_c.mp4");

    head.headers.add("Content-Disposition", "attachment; filename=\"movie.mkv\"");
    EXPECT_FALSE(needs_type_sniff(head, std::nullopt));
    EXPECT_EQ(file_name_for_response(head, std::nullopt, "clip.mp4", options), "movie.mkv");
}

TEST(ResponseName, FileNamePartAsText) {
    EXPECT_EQ(file_name_text(std::filesystem::path("/dl/report.pdf")), "report.pdf");
    EXPECT_FALSE(file_name_text(std::nullopt));
    EXPECT_FALSE(file_name_text(std::filesystem::path("/dl/")));
    EXPECT_FALSE(file_name_text(std::filesystem::path("/dl/bad\xFF.bin")));
}

TEST(RetryRules, SchemesAndBrowserRetries) {
    for (const char* text : {"http://h/", "HTTPS://h/", "ftp://h/", "ftps://h/", "ftpes://h/"})
        EXPECT_TRUE(is_supported_url(url_of(text))) << text;
    EXPECT_FALSE(is_supported_url(url_of("sftp://h/")));

    EXPECT_TRUE(is_forbidden(DownloadError::HttpStatus{403}));
    EXPECT_FALSE(is_forbidden(DownloadError::BotCheck{}));
    EXPECT_TRUE(needs_browser_retry(DownloadError::BotCheck{}));
    EXPECT_TRUE(needs_browser_retry(DownloadError::HttpStatus{412}));
    EXPECT_FALSE(needs_browser_retry(DownloadError::HttpStatus{403}));
}

TEST(RetryRules, BackoffDoublesUpToItsCapAndServerWaitsAreCapped) {
    auto options = DownloadOptions::defaults();
    const DownloadError failed = DownloadError::HttpStatus{500};
    struct Case {
        std::uint32_t attempt;
        std::optional<nanoseconds> wait;
    };
    const Case cases[] = {{0, std::nullopt}, {1, std::nullopt},    {2, 1s}, {5, 8s}, {6, 16s},
                          {7, 30s},          {4'000'000'000u, 30s}};
    for (const auto& c : cases)
        EXPECT_EQ(retry_wait(options, c.attempt, failed), c.wait) << c.attempt;

    options.retry_delay = std::chrono::milliseconds::max();
    EXPECT_EQ(retry_wait(options, 2, failed), 30s);

    const DownloadError busy = DownloadError::ServerBusy{503, 900s};
    EXPECT_EQ(retry_wait(options, 0, busy), 300s);
    EXPECT_EQ(retry_wait(options, 0, DownloadError::ServerBusy{429, 2s}), 2s);
    EXPECT_EQ(retry_wait(options, 0, DownloadError::ServerBusy{429, std::nullopt}), std::nullopt);
}

}  // namespace
}  // namespace harvel::engine
