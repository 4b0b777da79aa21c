// Links out of text, list files and EF2 records: the finder's cases as one
// table, its candidates held against Node's WHATWG URL, the keys two links
// meet under, and list files read from the disk.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "model/transfer/detail/scan_candidates.h"
#include "model/transfer/export_texts.h"
#include "model/transfer/link_keys.h"
#include "model/transfer/links_in_file.h"
#include "model/transfer/links_in_text.h"
#include "testing/node_urls.h"
#include "testing/temp_folder.h"

namespace harvel::model::transfer {
namespace {

FoundLink link(std::string url) {
    FoundLink found;
    found.url = std::move(url);
    return found;
}

std::vector<FoundLink> links(std::initializer_list<const char*> urls) {
    std::vector<FoundLink> made;
    for (const char* url : urls) made.push_back(link(url));
    return made;
}

FoundLink record(std::string url, std::optional<std::string> referer, std::optional<std::string> cookies,
                 std::optional<std::string> agent) {
    FoundLink found = link(std::move(url));
    found.referer = std::move(referer);
    found.cookies = std::move(cookies);
    found.user_agent = std::move(agent);
    return found;
}

struct TextCase {
    const char* what;
    std::string text;
    std::vector<FoundLink> found;
};

std::vector<TextCase> text_cases() {
    return {
        {"a balanced pair stays, the outer parenthesis and the full stop go", "see (http://a.example/x_(y)) now.",
         links({"http://a.example/x_(y)"})},
        {"a link in chat markup loses its closing mark", "*http://a.example/p* and **http://a.example/b**",
         links({"http://a.example/p", "http://a.example/b"})},
        {"a mark without its opening one stays", "http://a.example/p*", links({"http://a.example/p*"})},
        {"letters glued before a scheme are cut off", "Xhttps://a.example downloadhttp://b.example/f",
         links({"https://a.example/", "http://b.example/f"})},
        {"other schemes and a bare separator give nothing", "svn://host/x ://x git+ssh://h/r", {}},
        {"&amp; is a plain ampersand", "http://a.example/?a=1&amp;b=2", links({"http://a.example/?a=1&b=2"})},
        {"a fragment or the host's case makes no second link",
         "http://a.example/f#top then HTTP://A.EXAMPLE/f and http://a.example:80/f",
         links({"http://a.example/f#top"})},
        {"a magnet written in capitals is taken as written", "MAGNET:?XT=URN:BTIH:ABCDEF&DN=X",
         links({"MAGNET:?XT=URN:BTIH:ABCDEF&DN=X"})},
        {"a magnet without an info hash is dropped", "magnet:?dn=x magnet:?xt=urn:sha1:abc", {}},
        {"two magnets of one torrent are one link",
         "magnet:?xt=urn:btih:abc&dn=one magnet:?dn=two&xt=urn:btih:ABC",
         links({"magnet:?xt=urn:btih:abc&dn=one"})},
        {"a magnet-only EF2 record falls to the scan", "<\r\nmagnet:?xt=urn:btih:abc\r\n>\r\n",
         links({"magnet:?xt=urn:btih:abc"})},
        {"a later EF2 key line replaces an earlier one",
         "<\nhttp://a.example/1\n>\n<\nhttp://a.example/2\nReferer : page\nREFERER: other\n>\n",
         {link("http://a.example/1"), record("http://a.example/2", "other", std::nullopt, std::nullopt)}},
        {"EF2 fields in any case, addresses as written, blank lines before the address",
         "<\n\n  HTTP://A.example:80/x \nCOOKIE: a=1; b=2\nuser-agent:  Agent/1 \nnote without colon\nx: y\n>",
         {record("HTTP://A.example:80/x", std::nullopt, "a=1; b=2", "Agent/1")}},
        {"EF2 blocks win over loose addresses", "http://loose.example/\n<\nftp://f.example/a\n>\nhttp://x.example/",
         links({"ftp://f.example/a"})},
        {"a record never closed, or with a magnet, is dropped",
         "<\nhttp://a.example/1\n>\n<\nmagnet:?xt=urn:btih:abc\n>\n<\nhttp://a.example/2\n",
         links({"http://a.example/1"})},
        {"a byte-order mark before \"<\" still reads as EF2", "\xEF\xBB\xBF<\nhttps://a.example/x\n>",
         links({"https://a.example/x"})},
        {"EF2 keeps the FTP family and refuses other schemes",
         "<\nftpes://h.example/a\n>\n<\nsvn://h.example/b\n>", links({"ftpes://h.example/a"})},
        {"stop characters end the address",
         "«http://a.example/1» “http://a.example/2” ‘http://a.example/3’ <http://a.example/4> "
         "\"http://a.example/5\" 'http://a.example/6' http://a.example/7\u00a0x http://a.example/8\u3002x "
         "http://a.example/9\u2026 http://a.example/10\uff0cx http://a.example/11\u200bx http://a.example/12\u3010x "
         "[http://a.example/13] {http://a.example/14} http://a.example/15|x http://a.example/16\\x "
         "http://a.example/17^x http://a.example/18`x http://a.example/19\u0085x http://a.example/20\u3000x "
         "http://a.example/21\x01x http://a.example/22\u2028x",
         links({"http://a.example/1",  "http://a.example/2",  "http://a.example/3",  "http://a.example/4",
                "http://a.example/5",  "http://a.example/6",  "http://a.example/7",  "http://a.example/8",
                "http://a.example/9",  "http://a.example/10", "http://a.example/11", "http://a.example/12",
                "http://a.example/13", "http://a.example/14", "http://a.example/15", "http://a.example/16",
                "http://a.example/17", "http://a.example/18", "http://a.example/19", "http://a.example/20",
                "http://a.example/21", "http://a.example/22"})},
        {"trailing sentence marks go, inner ones stay", "Get ftp://f.example/a.iso, or http://h.example/?q=1!?",
         links({"ftp://f.example/a.iso", "http://h.example/?q=1"})},
        {"an address without a host is dropped", "http:// and ftps:///x", {}},
        {"a text without links gives nothing", "plain words, nothing more", {}},
    };
}

TEST(transfer_text, EachCaseFindsItsLinks) {
    for (const TextCase& c : text_cases()) EXPECT_EQ(links_in_text(c.text), c.found) << c.what;
}

std::vector<FoundLink> streamed(std::string_view text, std::size_t piece) {
    StreamedLinks reader;
    for (std::size_t at = 0; at < text.size(); at += piece) reader.feed(text.substr(at, piece));
    return reader.finish().all();
}

// Whatever the pieces, the links are those of the whole text: a link, a
// line break, a byte-order mark or a UTF-8 sequence cut in two reads as
// whole, and a record or a repeat far away counts as in one text.
TEST(transfer_stream, PiecesOfAnySizeReadAsTheWholeText) {
    std::vector<TextCase> cases = text_cases();
    cases.push_back({"CR LF lines, a link at the very end without a line break",
                     "http://a.example/1\r\n\r\nsee ftp://b.example/2.\r\nhttp://a.example/1#again\r\nhttps://c.example/3",
                     links({"http://a.example/1", "ftp://b.example/2", "https://c.example/3"})});
    cases.push_back({"invalid bytes beside a line break", "http://a.example/\xc3\nhttp://b.example/\xe2\x82\r\n",
                     links({"http://a.example/%EF%BF%BD", "http://b.example/%EF%BF%BD"})});
    cases.push_back({"a record after many loose links wins, its empty field kept as empty",
                     "http://loose.example/1\nhttp://loose.example/2\r\n<\r\nhttp://r.example/x\r\nuser-agent:\r\n>\r\n",
                     {record("http://r.example/x", std::nullopt, std::nullopt, "")}});
    cases.push_back({"a byte-order mark alone", "\xEF\xBB\xBF", {}});
    for (const TextCase& c : cases)
        for (std::size_t piece : {1, 2, 3, 7, 64, 1 << 20})
            EXPECT_EQ(streamed(c.text, piece), c.found) << c.what << " in pieces of " << piece;
}

TEST(transfer_stream, ManyLinksAndOneLongerThanABatchKeepTheirOrder) {
    std::string text;
    for (int n = 0; n < 30'000; ++n) text += "get http://h" + std::to_string(n % 7) + ".example/f/" + std::to_string(n) + "\r\n";
    const std::string long_link = "https://long.example/" + std::string(FoundBatch::text_bytes + 10, 'x');
    text += long_link + "\n";
    for (int n = 0; n < 30'000; n += 1000) text += "http://h" + std::to_string(n % 7) + ".example/f/" + std::to_string(n) + "#again\n";
    text += "magnet:?xt=urn:btih:abc&dn=1 http://last.example/\n";

    StreamedLinks reader;
    for (std::size_t at = 0; at < text.size(); at += 4096) reader.feed(std::string_view(text).substr(at, 4096));
    const FoundLinks found = reader.finish();
    EXPECT_GT(found.batches.size(), 2u);
    EXPECT_EQ(found.size(), 30'003u);
    const std::vector<FoundLink> all = found.all();
    EXPECT_EQ(all, links_in_text(text));
    ASSERT_EQ(all.size(), 30'003u);
    EXPECT_EQ(all[30'000].url, long_link);
    EXPECT_EQ(all.back().url, "http://last.example/");
}

// Chat, Markdown, HTML and e-mail as people paste them.
const std::vector<std::string> snippets{
    "Check this: https://Bücher.Example/straße?q=ü!! and also http://münchen.de:8080/datei.zip.",
    "[docs](https://docs.example/a_(b)) and <https://x.example:8080/y> or ftp://FILES.example:21/pub/",
    "<a href=\"http://[::1]:8080/file.zip\">x</a> <a href='http://0x7f.1/p'>y</a> <img src=http://1.2.3/i.png>",
    "> On Mon, Ann wrote:\n> ftp://files.example/pub/file.iso,\n> and HTTPS://WWW.EXAMPLE.COM:443/Path?Q=1#Top",
    "mirror: http://192.168.000.001:80/a http://[0:0::1]/b http://[fe80::1%25eth0]/c http://4294967296/d",
    "http://example.com/دانلود/فایل.zip http://a.example/x%zz y ftps://Host.Example:990/Up ftpes://h/%41",
    "odd ones: http://a b http://user:p@ss@h.example/ http://h.example:99999/ http://h.example:8o/ http://a%2541.com",
    "quotes 'http://q.example/it's' and \"https://q.example/say\" and `http://q.example/code` and http:\\\\x",
    "wiki http://w.example/wiki/Foo_(bar) and (see http://w.example/x) and http://w.example/[a]b",
    "ids http://xn--bcher-kva.example/ http://xn--a.com/ http://Ａ.com/ http://a..b/ http://a_b.example/",
};

TEST(transfer_text, EveryCandidateIsReadAsNodeReadsIt) {
    std::vector<std::string> candidates;
    for (const std::string& snippet : snippets)
        detail::scan_candidates(snippet, [&](std::string candidate, bool magnet) {
            if (!magnet) candidates.push_back(std::move(candidate));
        });
    const auto node = testing::node_url_hrefs(candidates);
    ASSERT_TRUE(node) << node.error();
    std::size_t accepted = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        SCOPED_TRACE(candidates[i]);
        const auto ours = links_in_text(candidates[i]);
        ASSERT_LE(ours.size(), 1u);
        if (!(*node)[i]) {
            EXPECT_TRUE(ours.empty()) << ours.front().url;
            continue;
        }
        if (ours.empty()) continue;
        ++accepted;
        EXPECT_EQ(ours.front().url, *(*node)[i]);
    }
    EXPECT_GE(accepted, candidates.size() / 2) << "the corpus should mostly hold addresses a browser takes";
}

TEST(transfer_text, KeysAndWordTests) {
    EXPECT_EQ(magnet_hash("MAGNET:?dn=x&XT=URN:BTIH:ABC&xt=urn:btih:def"), "abc");
    EXPECT_EQ(magnet_hash("magnet:?xt=urn:btmh:1220aa&xt=urn:btih:bb"), "bb");
    EXPECT_EQ(magnet_hash("magnet:?xt=urn:btmh:1220aa"), "1220aa");
    EXPECT_EQ(magnet_hash("magnet:?xt=urn:btih:"), std::nullopt);
    EXPECT_EQ(magnet_hash(" magnet:?xt=urn:btih:abc"), std::nullopt);
    EXPECT_EQ(magnet_hash("magnet:xt=urn:btih:abc"), std::nullopt);

    EXPECT_EQ(seen_key("magnet:?xt=urn:btih:ABC&dn=One"), "magnet:abc");
    EXPECT_EQ(seen_key("HTTP://A.Example/x#frag"), "http://a.example/x");
    EXPECT_EQ(seen_key("not a link"), "not a link");

    for (const char* word : {"http://a", "HTTPS://a", "ftp://a", "FtPs://a", "magnet:?xt", "MAGNET:"})
        EXPECT_TRUE(looks_like_link(word)) << word;
    for (const char* word : {"ftpes://a", "http:/a", "www.example.com", "", "magnet", "sftp://a"})
        EXPECT_FALSE(looks_like_link(word)) << word;
}

// The name a grabbed link is shown by: its first "dn", decoded, unless
// blank; else the magnet's hash; else the address itself.
TEST(link_checks, DisplayNames) {
    struct Case {
        std::string link;
        std::string shown;
    };
    const Case cases[] = {
        {"magnet:?xt=urn:btih:ABC&dn=My+Film%21", "My Film!"},
        {"magnet:?xt=urn:btih:ABC&dn=%20&dn=Later", "abc"},
        {"magnet:?xt=urn:btih:ABC", "abc"},
        {"magnet:?dn=&xt=urn:btmh:1220AA", "1220aa"},
        {"https://a.example/file.zip", "https://a.example/file.zip"},
        {"https://a.example/get?dn=report.pdf#top", "report.pdf"},
        {"https://a.example/get?id=1#dn=x", "https://a.example/get?id=1#dn=x"},
    };
    for (const Case& c : cases) EXPECT_EQ(link_display_name(c.link), c.shown) << c.link;
}

std::expected<std::vector<FoundLink>, LinksFileError> read_links(const std::filesystem::path& path) {
    auto found = links_in_file(path);
    if (!found) return std::unexpected(found.error());
    return found->all();
}

TEST(transfer_files, ListFilesAreReadOrRefusedWithTheirReason) {
    using Read = std::expected<std::vector<FoundLink>, LinksFileError>;
    harvel::testing::TempFolder folder;
    const auto page = folder.write("page.html", "<p><a href=\"http://a.example/1\">1</a></p>");
    EXPECT_EQ(read_links(page), Read(std::vector<FoundLink>{link("http://a.example/1")}));

    // An invalid byte becomes U+FFFD, which ends no address.
    const auto broken = folder.write("broken.txt", "x \xff\xfe http://a.example/\xc3 y");
    EXPECT_EQ(read_links(broken), Read(std::vector<FoundLink>{link("http://a.example/%EF%BF%BD")}));

    const auto empty = folder.write("empty.txt", "");
    EXPECT_EQ(read_links(empty), Read(std::vector<FoundLink>{}));

    // Only a regular file is read: a FIFO would hold the reader until a
    // writer came, and /dev/zero never ends.
    const auto fifo = folder.path() / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& odd : {folder.path(), fifo, std::filesystem::path("/dev/zero")}) {
        EXPECT_EQ(read_links(odd), Read(std::unexpected(Io{"not a regular file"}))) << odd;
    }
    EXPECT_EQ(read_links(folder.path() / "gone.txt"), Read(std::unexpected(Io{"No such file or directory"})));
}

TEST(transfer_export, RowsAreWrittenInOrderWithTheirRequestsDetails) {
    std::vector<Item> rows;
    rows.push_back(Item::create(1, *engine::Url::parse("https://user:secret@a.example/f?x=1"), "/d/f", {}));
    ipc::IpcRequest origin;
    origin.referer = "https://a.example/page";
    origin.cookies = "sid=1";
    origin.user_agent = "";
    rows.back().origin = origin;
    rows.push_back(Item::create(2, *engine::Url::parse("ftp://b.example/g"), "/d/g", {}));
    // The password stays out of the file, as it stays out of the list file.
    EXPECT_EQ(ef2_text(rows), "<\r\nhttps://user@a.example/f?x=1\r\nreferer: https://a.example/page\r\n"
                              "cookie: sid=1\r\n>\r\n<\r\nftp://b.example/g\r\n>\r\n");
    EXPECT_EQ(address_list_text(rows), "https://user@a.example/f?x=1\r\nftp://b.example/g\r\n");
    EXPECT_EQ(ef2_text({}), "");
    EXPECT_EQ(links_in_text(ef2_text(rows)),
              (std::vector<FoundLink>{record("https://user@a.example/f?x=1", "https://a.example/page", "sid=1",
                                             std::nullopt),
                                      link("ftp://b.example/g")}));
}

}  // namespace
}  // namespace harvel::model::transfer
