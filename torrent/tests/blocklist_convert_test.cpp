// Downloaded peer blocklists made into the kept form: the addresses by the
// lists' own rules and RFC 5952, the DAT and P2P lines with their traps,
// gzip (real, fake and far too large), plain text far too large, and what
// counts as no list.

#include "torrent/blocklist/blocklist_convert.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testing/detail/gzip.h"
#include "testing/temp_folder.h"
#include "torrent/blocklist/blocklist_address.h"

namespace harvel::torrent {
namespace {

// Reads an address and writes it back, with nullopt for one that cannot be read, so that one table
// can hold both the accepted and the refused spellings.
std::optional<std::string> written(std::string_view text) {
    const auto address = parse_blocklist_address(text);
    if (!address) return std::nullopt;
    return blocklist_address_text(*address);
}

TEST(BlocklistAddresses, ReadByTheListsRulesAndWrittenInStandardForm) {
    // An IPv4 part is limited by its value, not by its number of digits: 0000255 reads as 255
    // while 256 is refused. A plus sign is allowed only before digits, so +4 reads as 4 and a lone
    // + fails. Blanks around an address are dropped, but brackets and a zone such as %eth0 make it
    // unreadable.
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases{
        {"1.2.3.4", "1.2.3.4"},
        {" 001.002.003.000\t", "1.2.3.0"},
        {"010.0.0.1", "10.0.0.1"},  // leading zeros are decimal, not octal
        {"+1.2.3.+4", "1.2.3.4"},
        {"0000255.0.0.0", "255.0.0.0"},
        {"1.2.3.256", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1..3.4", std::nullopt},
        {"1.2.3.", std::nullopt},
        {"1.2.3.+", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"0x1.2.3.4", std::nullopt},
        {"", std::nullopt},
        // RFC 5952's own examples of the one form to write.
        {"2001:0db8:0000:0000:0000:0000:0002:0001", "2001:db8::2:1"},
        {"2001:db8:0:0:0:0:2:1", "2001:db8::2:1"},
        {"2001:db8::0:1", "2001:db8::1"},
        {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},  // one zero group stays
        {"2001:0:0:1:0:0:0:1", "2001:0:0:1::1"},          // the longest run
        {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},    // the first of equal runs
        {"2001:DB8::AbCd", "2001:db8::abcd"},
        {"0:0:0:0:0:ffff:0102:0304", "::ffff:1.2.3.4"},
        {"::ffff:1.2.3.4", "::ffff:1.2.3.4"},
        {"::", "::"},
        {"[::1]", std::nullopt},
        {"fe80::1%eth0", std::nullopt},
        {"2001:db8::1::2", std::nullopt},
        {"2001:db8:::1", std::nullopt},
        {"1:2:3:4:5:6:7:8:9", std::nullopt},
        {"12345::", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(written(text), expected) << text;
}

TEST(BlocklistAddresses, CompareAsNumbersWithinOneFamily) {
    EXPECT_LT(*parse_blocklist_address("1.2.3.9"), *parse_blocklist_address("1.2.3.10"));
    EXPECT_LT(*parse_blocklist_address("9.255.255.255"), *parse_blocklist_address("10.0.0.0"));
    EXPECT_LT(*parse_blocklist_address("2001:db8::ffff"), *parse_blocklist_address("2001:db8::1:0"));
}

struct Conversion {
    std::string text;
    std::uint64_t ranges;
    std::uint64_t skipped;
    // Lets EXPECT_EQ compare whole optionals, so the text and both counts are checked at once.
    bool operator==(const Conversion&) const = default;
};

// Found by GoogleTest through the type's namespace; without it a failed case would print raw bytes
// instead of the text and counts.
std::ostream& operator<<(std::ostream& out, const Conversion& c) {
    return out << "{\"" << c.text << "\", " << c.ranges << ", " << c.skipped << "}";
}

// Keeps apart two outcomes: nullopt means the data counts as no list at all, while a list with bad
// lines still gives a value, with those lines in `skipped`.
std::optional<Conversion> converted(std::string_view data) {
    auto result = convert_blocklist(data);
    if (!result) return std::nullopt;
    return Conversion{std::move(result->text), result->ranges, result->skipped};
}

// One DAT line and three P2P lines make four ranges, and the garbage line is the one skipped. The
// comments and the blank line count as neither, hence the 4 and 1 expected wherever this text is
// used whole.
const std::string mixed_list =
    "# a comment\r\n"
    "// another\r\n"
    "\r\n"
    "001.002.003.000 - 001.002.003.255 , 000 , Some Network\r\n"
    "Some: Network:5.6.7.0-5.6.7.255\r\n"
    "Net:2001:db8::-2001:db8::ffff\r\n"
    "garbage without a range\r\n"
    "last:9.9.9.9-9.9.9.9";

TEST(BlocklistConversion, LinesOfBothFormsBecomeKeptRanges) {
    struct Case {
        std::string_view name;
        std::string data;
        std::optional<Conversion> expected;
    };
    // A DAT line blocks up to level 127, and an allowed line counts as skipped. 4294967295 still
    // reads as a level above 127 and so allows; 4294967296 is one too large for 32 bits, counts as
    // unreadable and so blocks. The two gzip members split a line in the middle of a range, so
    // their output has to be joined before lines are cut. Data that begins like gzip but does not
    // inflate is refused whole, even with good lines behind the first two bytes.
    const std::vector<Case> cases{
        {"dat level 000", "001.002.003.000 - 001.002.003.255 , 000 , Some Network\n",
         Conversion{"qrv:1.2.3.0-1.2.3.255\n", 1, 0}},
        {"dat level 127 blocks, 128 allows",
         "1.2.3.0 - 1.2.3.255 , 127 , a\n4.0.0.0 - 4.0.0.9 , 128 , b\n5.0.0.0-5.0.0.9,+4294967295\n",
         Conversion{"qrv:1.2.3.0-1.2.3.255\n", 1, 2}},
        {"dat empty and unreadable levels block",
         "1.2.3.0 - 1.2.3.255 ,, a\n4.0.0.0 - 4.0.0.9 , 4294967296\n6.0.0.0 - 6.0.0.1 , high\n",
         Conversion{"qrv:1.2.3.0-1.2.3.255\nqrv:4.0.0.0-4.0.0.9\nqrv:6.0.0.0-6.0.0.1\n", 3, 0}},
        {"p2p", "Some Network:1.2.3.0-1.2.3.255\n", Conversion{"qrv:1.2.3.0-1.2.3.255\n", 1, 0}},
        {"p2p description with a colon", "Some: Network:1.2.3.0-1.2.3.255\n",
         Conversion{"qrv:1.2.3.0-1.2.3.255\n", 1, 0}},
        {"p2p description with a comma", "Foo, Inc:1.2.3.0-1.2.3.255\n",
         Conversion{"qrv:1.2.3.0-1.2.3.255\n", 1, 0}},
        {"p2p ipv6", "Net:2001:db8::-2001:db8::ffff\n", Conversion{"qrv:2001:db8::-2001:db8::ffff\n", 1, 0}},
        {"the kept form reads as itself", "qrv:1.2.3.0-1.2.3.255\nqrv:2001:db8::-2001:db8::ffff\n",
         Conversion{"qrv:1.2.3.0-1.2.3.255\nqrv:2001:db8::-2001:db8::ffff\n", 2, 0}},
        {"last below first, mixed families, one address, no colon",
         "a:1.2.3.9-1.2.3.1\nb:1.2.3.4-2001:db8::1\nc:1.2.3.4\n1.2.3.0 - 1.2.3.255\nok:8.8.8.8-8.8.8.8\n",
         Conversion{"qrv:8.8.8.8-8.8.8.8\n", 1, 4}},
        {"bad address parts", "a:1.2.3.256-1.2.3.257\nb:1.2.3.4.5-1.2.3.4.6\nc:1..3.4-1.2.3.5\nok:1.1.1.1-1.1.1.2",
         Conversion{"qrv:1.1.1.1-1.1.1.2\n", 1, 3}},
        {"cr lf, comments and a last line without a line feed", mixed_list,
         Conversion{"qrv:1.2.3.0-1.2.3.255\nqrv:5.6.7.0-5.6.7.255\nqrv:2001:db8::-2001:db8::ffff\n"
                    "qrv:9.9.9.9-9.9.9.9\n",
                    4, 1}},
        {"bytes that are no UTF-8 only cost their line", "\xff\xfe:1.2.3.4-1.2.3.5\nx\xc3:\x80\n",
         Conversion{"qrv:1.2.3.4-1.2.3.5\n", 1, 1}},
        {"gzip", testing::detail::gzip(mixed_list),
         Conversion{"qrv:1.2.3.0-1.2.3.255\nqrv:5.6.7.0-5.6.7.255\nqrv:2001:db8::-2001:db8::ffff\n"
                    "qrv:9.9.9.9-9.9.9.9\n",
                    4, 1}},
        {"gzip members one after another",
         testing::detail::gzip("a:1.0.0.0-1.0.0.1\nb:2.0.0.0-") + testing::detail::gzip("2.0.0.1\n"),
         Conversion{"qrv:1.0.0.0-1.0.0.1\nqrv:2.0.0.0-2.0.0.1\n", 2, 0}},
        {"starts like gzip but is none", "\x1f\x8b" + mixed_list, std::nullopt},
        {"gzip cut short", testing::detail::gzip(mixed_list).substr(0, 30), std::nullopt},
        {"comments only", "# one\n// two\n\n   \n", std::nullopt},
        {"every dat line allowed", "1.2.3.0 - 1.2.3.255 , 200 , a\n", std::nullopt},
        {"an html page", "<!DOCTYPE html>\n<html><head><title>Lists</title></head>\n<body>Not here</body></html>\n",
         std::nullopt},
        {"empty", "", std::nullopt},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide those after it.
    for (const Case& test : cases) EXPECT_EQ(converted(test.data), test.expected) << test.name;
}

// Deflates `count` copies of `line` without ever holding them whole.
std::string gzip_repeated(std::string_view line, std::size_t count) {
    z_stream stream{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string block;
    for (std::size_t i = 0; i < 4096; ++i) block += line;
    std::string out;
    std::string room(256 * 1024, '\0');
    // Whole blocks of 4096 lines go in, so the count is rounded up: 10000 copies take three rounds
    // and give 12288 lines. Only the round that reaches the count passes Z_FINISH, which ends the
    // stream.
    for (std::size_t done = 0; done < count; done += 4096) {
        const bool last = done + 4096 >= count;
        stream.next_in = reinterpret_cast<Bytef*>(block.data());
        stream.avail_in = static_cast<uInt>(block.size());
        // A full output buffer may mean that deflate holds more, so it is called again until it
        // leaves room and has taken all the input. The block is then free to be fed again.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(room.data());
            stream.avail_out = static_cast<uInt>(room.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(room.data(), room.size() - stream.avail_out);
        } while (stream.avail_out == 0 || stream.avail_in > 0);
    }
    deflateEnd(&stream);
    return out;
}

TEST(BlocklistConversion, AGzipBombStopsAtTheCapInBoundedMemory) {
    // Long descriptions keep the line count, and so the test's time, down.
    const std::string line = std::string(200, 'N') + ":001.002.003.004-001.002.003.005\n";
    // A line is 200 + 33 = 233 bytes, so 300 MiB makes 1350097 copies, which the helper rounds up
    // to 330 blocks of 4096.
    const std::size_t copies = std::size_t{300} * 1024 * 1024 / line.size();
    const std::string bomb = gzip_repeated(line, copies);
    // Makes sure that the input really is a bomb: under 2 MiB packed for some 300 MiB of text.
    ASSERT_LT(bomb.size(), std::size_t{2} * 1024 * 1024);

    const auto result = convert_blocklist(bomb);
    ASSERT_TRUE(result);
    // The division drops the line that the cap cuts, so each whole line before it must give one
    // range.
    EXPECT_EQ(result->ranges, blocklist_text_cap / line.size());
    // The cut ends in the middle of a description: one skipped line.
    ASSERT_LT(blocklist_text_cap % line.size(), 200u);
    // The remainder matters: were it 232, the cut line would lack only its line feed and would
    // still read as a range.
    EXPECT_EQ(result->skipped, 1u);
    // Each range is written as 20 characters, and equal ranges are neither merged nor dropped, so
    // the size follows from the count.
    EXPECT_EQ(result->text.size(), result->ranges * std::string_view("qrv:1.2.3.4-1.2.3.5\n").size());
    rusage usage{};
    // On Linux ru_maxrss is in KiB and is the peak of the whole process so far, so it never goes
    // down and takes in what earlier tests used.
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 600L * 1024) << "peak RSS in KiB";
}

TEST(BlocklistConversion, APlainListFileStopsAtTheSameCapReadPieceByPiece) {
    // Over the cap in plain text: the file is read in pieces, never whole,
    // and stops where an inflated list stops.
    const std::string line = std::string(200, 'P') + ":001.002.003.004-001.002.003.005\n";
    // The same number of copies as in the gzip test, so both inputs run past the cap.
    const std::size_t copies = std::size_t{300} * 1024 * 1024 / line.size();
    const testing::TempFolder folder;
    const auto path = folder.path() / "huge.p2p";
    {
        std::string block;
        for (int i = 0; i < 4096; ++i) block += line;
        std::ofstream out(path, std::ios::binary);
        // `written` counts lines, not bytes. The stream closes at the end of this block, which
        // flushes the file before it is read.
        for (std::size_t written = 0; written < copies; written += 4096) out << block;
    }
    const auto result = convert_blocklist_file(path);
    // Two layers are checked: the outer one fails when the file cannot be read, the inner one is
    // empty when its content is no list.
    ASSERT_TRUE(result) << result.error();
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->ranges, blocklist_text_cap / line.size());
    EXPECT_EQ((*result)->skipped, 1u);  // the line the cap cuts
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The bound lies well under the 300 MiB written, so holding the whole file in memory would
    // break it.
    EXPECT_LT(usage.ru_maxrss, 160L * 1024) << "peak RSS in KiB";
    // A file that is not there is an error of the outer layer, not an empty list.
    EXPECT_FALSE(convert_blocklist_file(folder.path() / "missing.p2p"));
}

}  // namespace
}  // namespace harvel::torrent
