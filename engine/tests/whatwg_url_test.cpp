// The address reader against Node's WHATWG URL: every text Node refuses is
// refused, every text it takes is written as Node writes it, except the
// few hosts libidn2's IDNA 2008 rules refuse, which must be refused and
// not written otherwise.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/whatwg/whatwg_url.h"
#include "testing/node_urls.h"

namespace harvel::engine {
namespace {

// Holds the address reader to Node's answers for the same texts. Node is asked for a whole list at
// once, and its answers are matched by index with what parse_whatwg_url returns: a refusal with a
// refusal, a written address with the same text. Whole addresses come first, then references read
// against several bases, then fixed cases that need no Node. Expected results are not stored, so a
// text can be added to a list alone, unless the two are meant to differ on it.
const std::vector<std::string> corpus{
    // schemes, case and slashes
    "HTTP://Example.COM", "https://a.example/x", "http:example.com/x", "http:\\\\a.example\\b\\c", "http:///a.example",
    "ftp://files.example:21/pub/", "ftp://files.example:2121/pub", "ftps://Host.Example:990/x", "ftps:///x",
    "ftpes://A.B/x y", "svn://host/x", "magnet:?xt=urn:btih:ABC&dn=A%20B", "mailto:Someone@Example.com",
    "wss://h.example:443/s", "1http://x", "://x", "http:", "http://", "http://:80/", "foo://", "foo:/.//x",
    // credentials and ports
    "http://user:pa:ss@h.example/", "http://u^|@h.example/", "http://a@b@h.example/", "http://@h.example/",
    "http://h.example:/x", "http://h.example:0080/", "http://h.example:65535/", "http://h.example:65536/",
    "http://h.example:8o/", "https://h.example:443", "http://h.example:00000000000000000000443/",
    // IPv4 and IPv6
    "http://1.2.3/", "http://0x7f.1/", "http://0177.0.0.1/", "http://4294967295/", "http://4294967296/",
    "http://1.2.3.4.5/", "http://a.b.c.d.0x1/", "http://999999999999/", "http://1.2.3.256/", "http://1..2/",
    "http://0x/", "http://09.1/", "http://1.2.3.4./", "http://[::1]:8080/x", "http://[::1.2.3.4]/",
    "http://[1:0:0:2::3:0]/", "http://[0:0:0:0:0:0:0:0]/", "http://[1:2:3:4:5:6:7:8]/", "http://[1:2:3:4:5:6:7:8:9]/",
    "http://[::ffff:192.168.0.1]/", "http://[1::2::3]/", "http://[fe80::1%25eth0]/", "http://[::1/", "ftps://[::1]/x",
    // hosts
    "http://Bücher.Example/x", "http://faß.de", "http://ÿ.com", "http://Ａ.com/", "http://xn--bcher-kva.example/",
    "http://XN--BCHER-KVA.example/", "http://xn--a.com/", "http://a..b/", "http://a_b.example/", "http://ab--c.com",
    "http://%41.com/", "http://a%2541.com", "http://a%zz.com/", "http://a\u200db.com", "http://a b.com/",
    "http://a<b.com/", "http://a^b.com/", "http://münchen.de:8080/straße?q=ü#frag ment", "http://☃.net/",
    "http://-a.bücher.de/", "http://١.com/",
    // paths, queries, fragments
    "http://a/%2e/b/%2E%2e/c", "http://a/b/../../../c", "http://a/b/./c/.", "http://a/b/..", "http://a/^", "http://a/`{}",
    "http://a/?'", "foo://a/?'", "http://a/b#c d`e", "http://a/%zz", "http://a/%41", "http://a/path with space",
    "http://a/دانلود/فایل.zip", "http://a/x?q=\"<>\"", "http://a/\x7f", "  http://a/trimmed \t", "http://a/b\tc\nd",
    "non-special://h/a/../b", "ftpes://h/a/./b/../c?x#y",
};

// libidn2 keeps IDNA 2008's rules: these hosts, which Node takes, are refused.
const std::set<std::string> refused_by_idna{"http://☃.net/", "http://-a.bücher.de/", "http://١.com/"};

TEST(whatwg_url, WritesWhatNodeWritesAndRefusesWhatItRefuses) {
    const auto node = testing::node_url_hrefs(corpus);
    // Without Node's answers there is nothing to compare, so the test stops here with the error.
    ASSERT_TRUE(node) << node.error();
    std::size_t written = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        SCOPED_TRACE(corpus[i]);
        const auto ours = parse_whatwg_url(corpus[i]);
        const auto& theirs = (*node)[i];
        // An empty entry means that Node refused the text. The exceptions are looked up by the
        // whole text, so they must be spelled exactly as in the corpus.
        if (!theirs || refused_by_idna.contains(corpus[i])) {
            // The message is built only when the expectation fails, which is when ours holds an
            // address, so the dereference is valid there.
            EXPECT_FALSE(ours) << ours->href();
            continue;
        }
        ASSERT_TRUE(ours) << "node: " << *theirs;
        EXPECT_EQ(ours->href(), *theirs);
        ++written;
    }
    // Guards against a hollow pass: if both sides refused nearly everything, the loop would
    // succeed without comparing written addresses.
    EXPECT_GT(written, corpus.size() / 2);
}

// References read against a base, as a page's links are.
const std::vector<std::string> references{
    "720.m3u8", "./a/../b.m3u8", "../../../up.m3u8", "..", ".", "//other.example/x", "//other.example",
    "/root/x", "?query", "?", "#fragment", "#", "", "a//b//c", "a/%2e%2e/b", "http:rel", "https:rel",
    "http://absolute.example/y", "ftp://files.example/z", "mailto:x@y", "\\back\\slash", "//u:p@h.example:8080/",
    "x?y#z", ";params", "a/./b/.",
};
const std::vector<std::string> bases{"https://cdn.example:8443/show/hls/master.m3u8?token=1#frag",
                                     "http://u:p@h.example/", "http://h.example", "foo://h/a/b", "foo:/a/b"};

TEST(whatwg_url, ReadsReferencesAgainstABaseAsNodeDoes) {
    for (const std::string& base_text : bases) {
        SCOPED_TRACE(base_text);
        const auto base = parse_whatwg_url(base_text);
        ASSERT_TRUE(base);
        // Node gets the base as text and reads it itself, so a difference in reading the base
        // shows up in the results as well.
        const auto node = testing::node_url_hrefs(references, base_text);
        ASSERT_TRUE(node) << node.error();
        for (std::size_t i = 0; i < references.size(); ++i) {
            SCOPED_TRACE(references[i]);
            // The base is passed already parsed, and one parsed base serves the whole list.
            const auto ours = parse_whatwg_url(references[i], *base);
            if (!(*node)[i]) {
                EXPECT_FALSE(ours) << ours->href();
                continue;
            }
            ASSERT_TRUE(ours) << "node: " << *(*node)[i];
            EXPECT_EQ(ours->href(), *(*node)[i]);
        }
    }
}

TEST(whatwg_url, TheFragmentIsLeftOutOfTheKeyForm) {
    const auto url = parse_whatwg_url("HTTP://A.Example:80/p?q#Frag");
    ASSERT_TRUE(url);
    // Scheme and host are lowercased and port 80, the default for http, is dropped, while path and
    // query stay.
    EXPECT_EQ(url->href_without_fragment(), "http://a.example/p?q");
    // The fragment keeps its case and is stored without the "#".
    EXPECT_EQ(url->fragment, "Frag");
    // Node's URL takes file addresses, so this refusal is checked here; in the corpus it would
    // count as a difference.
    EXPECT_FALSE(parse_whatwg_url("file:///etc/passwd"));
}

}  // namespace
}  // namespace harvel::engine
