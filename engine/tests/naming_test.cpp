// File names from servers' answers and addresses, and making them safe.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/naming/content_disposition.h"
#include "engine/naming/content_type.h"
#include "engine/naming/file_name.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/shorten.h"
#include "engine/naming/sniff.h"
#include "engine/naming/url_name.h"
#include "engine/tests/rig/basics.h"

namespace harvel::engine {
namespace {

using namespace std::string_literals;
using test::repeat;

TEST(ContentDisposition, NamesAsServersSendThem) {
    struct Case {
        std::string value;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {R"(attachment; filename="report.pdf")", "report.pdf"},
        {R"(attachment; filename="a\"b.txt")", "a\"b.txt"},
        {R"(attachment; filename="unterminated.txt)", "unterminated.txt"},
        {R"(attachment; filename="a.txt" junk; size=1)", "a.txt"},
        {"attachment; FILENAME = report.pdf ; size=3", "report.pdf"},
        {"attachment; foo; filename=x.bin", "x.bin"},
        {R"(attachment; filename="first.txt"; filename="second.txt")", "first.txt"},
        {"filename=plain.iso", "plain.iso"},                        // no disposition type
        {R"(attachment; filename="../../evil/run.exe")", "../../evil/run.exe"},  // cut later
        // RFC 5987, whichever parameter comes first.
        {"attachment; filename*=UTF-8''%E2%82%AC%20rates.pdf; filename=rates.pdf", "\u20AC rates.pdf"},
        {"attachment; filename=rates.pdf; filename*=UTF-8''%E2%82%AC%20rates.pdf", "\u20AC rates.pdf"},
        {"attachment; filename*=utf8'en'%C3%A9t%C3%A9.txt", "\u00E9t\u00E9.txt"},
        {"attachment; filename*=iso-8859-1'en'caf%E9.txt", "caf\u00E9.txt"},
        {"attachment; filename*= Latin1 ''caf%E9.txt", "caf\u00E9.txt"},
        {"attachment; filename*=UTF-8''%E2%82%AC%zz.txt", "\u20AC%zz.txt"},  // a lone '%' stays
        // Escaped UTF-8 in the plain parameter is decoded; escaped ASCII is not.
        {"filename=%E4%B8%AD.txt", "\u4E2D.txt"},
        {"attachment; filename=a%20b.txt", "a%20b.txt"},
        {"attachment; filename=caf%E9.txt", "caf%E9.txt"},           // not UTF-8: left alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_from_content_disposition(c.value), c.name) << c.value;
    }
}

TEST(ContentDisposition, BadEncodingsFallBackToThePlainName) {
    struct Case {
        std::string value;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"attachment; filename*=koi8-r''%F4%C5%D3%D4.txt; filename=test.txt", "test.txt"},
        {"attachment; filename*=UTF-8''%FF%FE.txt; filename=fallback.txt", "fallback.txt"},
        {"attachment; filename*=UTF-8'%E2%82%AC.txt; filename=one-quote.txt", "one-quote.txt"},
        {"attachment; filename*=UTF-8''%20%20; filename=blank.txt", "blank.txt"},
        {"attachment; filename*=koi8-r''%F4%C5%D3%D4.txt", std::nullopt},
        {R"(attachment; filename="")", std::nullopt},
        {"attachment; filename=   ", std::nullopt},
        {"inline", std::nullopt},
        {"inline; name=x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_from_content_disposition(c.value), c.name) << c.value;
    }
}

TEST(FileName, FromAddressAndAnswer) {
    struct Case {
        std::string address;
        NameHints hints;
        std::string name;
    };
    const std::string token24(24, 'x');
    const Case cases[] = {
        {"https://example.com/files/report.pdf", {}, "report.pdf"},
        {"https://example.com/a/b%20c.zip?x=1#part", {}, "b c.zip"},
        {"https://example.com/%E4%B8%AD%E6%96%87.txt", {}, "\u4E2D\u6587.txt"},
        {"https://example.com/%FF.txt", {}, "\uFFFD.txt"},
        {"ftp://example.com/pub/file.tar.gz", {}, "file.tar.gz"},
        {"https://example.com\\dir\\file.iso", {}, "file.iso"},     // '\' separates in http
        {"https://example.com/a/..", {}, "download"},
        {"https://example.com/a/%2e%2E", {}, "download"},
        {"mailto:someone@example.com", {}, "download"},
        {"https://example.com/CON.txt", {}, "_CON.txt"},
        // The type completes script and page names only.
        {"https://example.com/watch.php", {.content_type = "video/mp4"}, "watch.mp4"},
        {"https://example.com/watch.php", {.content_type = "video/mp4", .title = "My clip"}, "My clip.mp4"},
        {"https://example.com/page.html", {.content_type = "video/webm"}, "page.webm"},
        {"https://example.com/get?id=5", {.content_type = "Application/PDF; charset=binary"}, "get.pdf"},
        {"https://example.com/get", {.extension_hint = "zip"}, "get.zip"},
        {"https://example.com/get", {.extension_hint = "exe"}, "get"},
        {"https://example.com/clip.mp4", {.content_type = "video/webm"}, "clip.mp4"},
        {"https://example.com/dir/", {.content_type = "text/html"}, "download"},
        // A script named by its query.
        {"https://example.com/dl.php?file=report.pdf", {.title = "Some page"}, "report.pdf"},
        {"https://example.com/dl.php?filename=sub%2Fdir%2Freport.pdf", {}, "report.pdf"},
        {"https://example.com/dl.php?file=a+b.pdf", {}, "a b.pdf"},
        {"https://example.com/dl.php?file=notes.txt", {}, "dl.php"},  // unknown type: not used
        {"https://example.com/report.pdf?file=other.zip", {}, "report.pdf"},
        // Opaque tokens give way to a title.
        {"https://example.com/" + token24 + ".mp4", {.title = "Holiday"}, "Holiday.mp4"},
        {"https://example.com/" + token24.substr(1) + ".mp4", {.title = "Holiday"},
         token24.substr(1) + ".mp4"},
        {"https://example.com/watch.php", {.title = "  a:b|c?  "}, "a b c.php"},
        // The server's name wins, without its folders and without a new extension.
        {"https://example.com/x.bin", {.content_disposition = R"(attachment; filename="../../evil/run.exe")"}, "run.exe"},
        {"https://example.com/x.bin", {.content_disposition = R"(attachment; filename=dir\x.zip)"}, "x.zip"},
        {"https://example.com/x.bin", {.content_disposition = "attachment; filename=clip", .content_type = "video/mp4"}, "clip"},
        {"https://example.com/x.bin", {.content_disposition = R"(attachment; filename="a\"b.txt")"}, "a_b.txt"},
        {"https://example.com/x.bin", {.content_disposition = "inline"}, "x.bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_file_name(c.address, c.hints), c.name) << c.address;
    }
    EXPECT_EQ(choose_file_name_for_url("https://example.com/a.zip", "attachment; filename=b.zip"), "b.zip");
}

TEST(FileName, StillNeedsExtension) {
    struct Case {
        std::string address;
        std::optional<std::string_view> disposition;
        std::optional<std::string_view> type;
        bool needs;
    };
    const Case cases[] = {
        {"https://example.com/watch.php", std::nullopt, std::nullopt, true},
        {"https://example.com/watch.php", std::nullopt, "application/octet-stream", true},
        {"https://example.com/page.html", std::nullopt, "text/html", true},
        {"https://example.com/watch.php", std::nullopt, "video/mp4", false},
        {"https://example.com/watch.php", "attachment; filename=a", std::nullopt, false},
        {"https://example.com/file.mp4", std::nullopt, std::nullopt, false},
        {"https://example.com/dl.php?file=a.pdf", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(still_needs_extension(c.address, c.disposition, c.type), c.needs) << c.address;
        EXPECT_EQ(name_lacks_type(c.address, c.disposition, c.type), c.needs);
    }
}

TEST(FileName, NamePartsDifferOnPurpose) {
    EXPECT_EQ(name_extension(".bashrc"), std::nullopt);
    EXPECT_EQ(name_extension("file."), std::nullopt);
    EXPECT_EQ(name_extension("Mr. Smith"), std::nullopt);
    EXPECT_EQ(split_extension("Mr. Smith"), (std::pair<std::string_view, std::string_view>{"Mr", ". Smith"}));
    EXPECT_EQ(split_extension(".bashrc"), (std::pair<std::string_view, std::string_view>{".bashrc", ""}));
    EXPECT_TRUE(is_uninformative_name("aB3-aB3_aB3=aB3aB3aB3aB3a.bin"));   // 24, two separators
    EXPECT_FALSE(is_uninformative_name("my-holiday-video-from-june.mp4")); // a slug
    EXPECT_EQ(name_from_title("\u200Bpart\tone\u0007two..."), "part one two");
    EXPECT_EQ(name_from_title(std::string(200, 'a')), std::string(150, 'a'));
    EXPECT_EQ(extension_for_content_type(" video/x-matroska ;codecs=x"), "mkv");
    EXPECT_EQ(extension_for_content_type("text/html"), std::nullopt);
    EXPECT_TRUE(is_known_extension("MP4"));
}

TEST(Sanitize, NamesBecomeOnePlainName) {
    struct Case {
        std::string name;
        std::string safe;
    };
    const Case cases[] = {
        {"a\"b.txt", "a_b.txt"},
        {"a\x07" "b:c<d>e|f?g*h.txt", "a_b_c_d_e_f_g_h.txt"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"/etc/passwd", "_etc_passwd"},
        {"dir\\x.zip", "dir_x.zip"},
        {"a\0b"s, "a_b"},
        {"x\u0085y", "x_y"},                  // a C1 control
        {"zero\u200Bwidth.txt", "zerowidth.txt"},  // format characters go
        {"\xFF" "abc", "\uFFFD" "abc"},
        {"..", "download"},
        {".", "download"},
        {"...", "download"},
        {"   ", "download"},
        {"", "download"},
        {"name. . .", "name"},
        // Each cut bares more of the other kind: trimmed until none is left.
        {"\n(  Z  \u00A0  .  ", "_(  Z"},
        {"x\u00A0.\u00A0.\u00A0.\u00A0.\u00A0.\u00A0.\u00A0.\u00A0.\u00A0.", "x"},
        {" \u3000lead and trail\u2003", "lead and trail"},
        {"tab\t", "tab_"},                   // a control before it is white space
        {".hidden", ".hidden"},
        // Windows device names, with any extension.
        {"con.txt", "_con.txt"},
        {"COM1.log", "_COM1.log"},
        {"lpt\u00B9.txt", "_lpt\u00B9.txt"},
        {"nul .tar.gz", "_nul .tar.gz"},
        {"COM10.log", "COM10.log"},
        {"console.txt", "console.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitize_file_name(c.name), c.safe) << c.name;
        EXPECT_EQ(sanitize_file_name(c.safe), c.safe) << "a second pass changes " << c.name;
    }
}

TEST(Sanitize, LongNamesKeepTheirExtension) {
    struct Case {
        std::string name;
        std::string safe;
    };
    const std::string stem(300, 'a');
    const std::string words = repeat("abcd ", 60);
    const Case cases[] = {
        {stem + ".zip", std::string(226, 'a') + ".zip"},
        // Bytes are stricter than UTF-16 units: 56 four-byte characters.
        {repeat("\U0001F600", 300) + ".zip", repeat("\U0001F600", 56) + ".zip"},
        // A letter keeps its combining accent.
        {repeat("e\u0301", 200) + ".txt", repeat("e\u0301", 75) + ".txt"},
        // Cut at the last word when that keeps most of the budget.
        {words + ".pdf", words.substr(0, 224) + ".pdf"},
        // Too long or with a space: not an extension, cut with the stem.
        {stem + ".abcdefghijklmnop", std::string(230, 'a')},
        {stem + ".ab cd", std::string(230, 'a')},
        {stem + ".abcdefghijklmno", std::string(214, 'a') + ".abcdefghijklmno"},
        // A device name's mark counts within the budget.
        {"aux." + stem, "_aux." + std::string(225, 'a')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitize_file_name(c.name), c.safe) << c.name.substr(0, 40);
        EXPECT_EQ(sanitize_file_name(c.safe), c.safe) << c.name.substr(0, 40);
    }
    EXPECT_EQ(cut_to_graphemes("\U0001F600", 3), "");
    EXPECT_EQ(shorten_name("short.txt. .", 100), "short.txt");
}

TEST(Sanitize, NamesFitTheirFolder) {
    const std::string folder = "/" + std::string(99, 'f');    // 100 bytes
    const std::string deep = "/" + std::string(4079, 'f');    // 4080 bytes
    const std::string name = std::string(300, 'a') + ".zip";

    // Names are held to 230 bytes, which leaves room for numbering and suffixes.
    EXPECT_EQ(sanitize_file_name_in(folder, name), std::string(226, 'a') + ".zip");
    EXPECT_EQ(sanitize_file_name_in(folder, "short.zip"), "short.zip");
    EXPECT_EQ(sanitize_file_name_in(deep, name), std::nullopt);  // 4095 - 4096: no room
    // 255 - 73 = 182 for the stem; the extension comes on top.
    EXPECT_EQ(shorten_to_fit(folder, name), std::string(182, 'a') + ".zip");
    EXPECT_EQ(shorten_to_fit(deep, name), std::nullopt);

    // 188 + 67 = 255
    EXPECT_TRUE(path_fits(folder, std::string(188, 'a')));
    EXPECT_FALSE(path_fits(folder, std::string(189, 'a')));
    EXPECT_TRUE(path_within_limits(folder + "/" + std::string(255, 'a')));
    EXPECT_FALSE(path_within_limits(folder + "/" + std::string(256, 'a')));
    EXPECT_FALSE(path_within_limits("/t/" + repeat("\u4E2D", 86)));      // 258 bytes
    EXPECT_TRUE(path_within_limits(repeat("/" + std::string(200, 'd'), 20) + "/f"));
    EXPECT_FALSE(path_within_limits(repeat("/" + std::string(200, 'd'), 21) + "/f"));
}

TEST(Sniff, MediaTypesFromFirstBytes) {
    struct Case {
        std::string bytes;
        std::optional<std::string_view> extension;
    };
    const Case cases[] = {
        {"\0\0\0\x20" "ftypM4A \0\0\0\0"s, "m4a"},
        {"\0\0\0\x20" "ftypM4B \0\0\0\0"s, "m4a"},
        {"\0\0\0\x14" "ftypqt  \0\0\0\0"s, "mov"},
        {"\0\0\0\x14" "ftyp3gp4\0\0\0\0"s, "3gp"},
        {"\0\0\0\x20" "ftypisom\0\0\0\0"s, "mp4"},
        {"\0\0\0\x20" "ftypis"s, "mp4"},                       // 10 bytes: no brand yet
        {"\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm"s, "webm"},
        {"\x1A\x45\xDF\xA3\x9F\x42\x82\x88matroska"s, "mkv"},
        {"OggS\0\x02"s, "ogg"},
        {"fLaC\0\0\0\x22"s, "flac"},
        {"ID3", "mp3"},
        {"ID3\x04\0\0"s, "mp3"},
        {"RIFF\x24\0\0\0WAVEfmt "s, "wav"},
        {"RIFF\x24\0\0\0AVI LIST"s, "avi"},
        {"RIFF\x24\0\0\0WEBPVP8 "s, std::nullopt},
        {"FLV\x01\x05\0\0\0\x09"s, "flv"},
        {"\xFF\xF1\x50", "aac"},
        {"\xFF\xFB\x90", "mp3"},
        {"\xFF\xFB\x90\x64\0\0"s, "mp3"},
        {"\xFF\xFB\xF0", std::nullopt},                        // bad bit rate
        {"\xFF\xFB\x9C", std::nullopt},                        // bad sample rate
        {"\xFF\xF1", std::nullopt},                            // too short
        {"<!doctype html>", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sniff_extension(c.bytes), c.extension) << ::testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace harvel::engine
