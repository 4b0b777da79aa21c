// What yt-dlp is told of a link's page: the options in their order, the
// cookie file's lines for browser cookies and for a Cookie header, the
// file's life, and single lines of a cookie file read back; and Debian's
// yt-dlp sending the file's cookie to the loopback server.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/http_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/proc/page_cookies.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// The first line of every cookie file expected here. The lines after it hold seven fields parted
// by tabs: domain, whether sub-domains count, path, secure, expiry, name and value.
const std::string head = "# Netscape HTTP Cookie File\n";

// The braces fill BrowserCookie by position, so a change in the order of its fields must be
// followed here. Value `v`, path `/p` and not secure are fixed, which lets a row show the effect
// of one field.
BrowserCookie cookie(std::string name, std::string domain, bool host_only = false,
                     std::optional<double> expires = std::nullopt) {
    return {std::move(name), "v", std::move(domain), host_only, "/p", false, expires};
}

TEST(page_cookies, BrowserCookiesBecomeLines) {
    struct Case {
        const char* name;
        BrowserCookie cookie;
        std::string line;  // empty: left out
    };
    // One row for two rules: the secure flag is written as TRUE, and a path that does not start
    // with a slash becomes `/`.
    BrowserCookie secure = cookie("s", "a.example");
    secure.secure = true;
    secure.path = "relative";
    // A tab parts the fields, so a value that holds one would shift the rest of its line. The
    // cookie is left out rather than altered.
    BrowserCookie tabbed = cookie("t", "a.example");
    tabbed.value = "x\ty";
    // Expiry is cut to whole seconds and held within an unsigned 64-bit number: 1.9 gives 1, 0.9
    // and -5 give 0, 1e30 gives 2^64 - 1. Leading dots are dropped from the domain, then one is
    // put back unless the cookie is host-only; `...` leaves nothing and so has no domain.
    for (const Case& c : std::vector<Case>{
             {"host-only", cookie("h", "a.example", true), "a.example\tFALSE\t/p\tFALSE\t0\th\tv\n"},
             {"for sub-domains, dots dropped", cookie("d", "..a.example"), ".a.example\tTRUE\t/p\tFALSE\t0\td\tv\n"},
             {"expiry truncated", cookie("e", "a.example", false, 1.9), ".a.example\tTRUE\t/p\tFALSE\t1\te\tv\n"},
             {"expiry below one", cookie("e", "a.example", false, 0.9), ".a.example\tTRUE\t/p\tFALSE\t0\te\tv\n"},
             {"negative expiry", cookie("n", "a.example", false, -5), ".a.example\tTRUE\t/p\tFALSE\t0\tn\tv\n"},
             {"expiry beyond 64 bits", cookie("b", "a.example", false, 1e30),
              ".a.example\tTRUE\t/p\tFALSE\t18446744073709551615\tb\tv\n"},
             {"secure, path not absolute", secure, ".a.example\tTRUE\t/\tTRUE\t0\ts\tv\n"},
             {"a tab in the value", tabbed, ""},
             {"no name", cookie("", "a.example"), ""},
             {"no domain", cookie("x", "..."), ""},
             {"a slash in the domain", cookie("x", "a.example/p"), ""},
         }) {
        SCOPED_TRACE(c.name);
        // A cookie that is left out does not fail the call: the text is then the header line
        // alone.
        EXPECT_EQ(cookie_file_text({.cookies = {c.cookie}}, "https://a.example/"), head + c.line);
    }
}

TEST(page_cookies, ACookieHeaderIsSentForThePagesSite) {
    struct Case {
        const char* target;
        const char* header;
        std::optional<std::string> lines;
    };
    for (const Case& c : std::vector<Case>{
             {"https://www.youtube.com/watch?v=1", "a=1; b = 2 ", ".youtube.com\tTRUE\t/\tFALSE\t0\ta\t1\n"
                                                                ".youtube.com\tTRUE\t/\tFALSE\t0\tb \t 2\n"},
             {"https://m.site.example./x", "a=1", ".site.example\tTRUE\t/\tFALSE\t0\ta\t1\n"},
             {"https://mobile.site.example/x", "a=1", ".site.example\tTRUE\t/\tFALSE\t0\ta\t1\n"},
             {"https://m.example/x", "a=1", ".m.example\tTRUE\t/\tFALSE\t0\ta\t1\n"},
             {"https://site.example/x", "flag; a==b", ".site.example\tTRUE\t/\tFALSE\t0\ta\t=b\n"},
             {"not an address", "a=1", std::nullopt},
         }) {
        SCOPED_TRACE(c.target);
        const auto text = cookie_file_text({.cookie_header = c.header}, c.target);
        ASSERT_EQ(text.has_value(), c.lines.has_value());
        if (text) {
            EXPECT_EQ(*text, head + *c.lines);
        }
    }
    // A header of blanks counts as no header, so there is no text at all, unlike a list whose
    // cookies are all left out.
    EXPECT_FALSE(cookie_file_text({.cookie_header = "  "}, "https://site.example/"));
    // The browser's own list wins over the header.
    EXPECT_EQ(cookie_file_text({.cookies = {cookie("l", "a.example", true)}, .cookie_header = "h=1"},
                               "https://a.example/"),
              head + "a.example\tFALSE\t/p\tFALSE\t0\tl\tv\n");
}

TEST(page_cookies, OptionsComeInOrderAndTheFileGoesWithTheRun) {
    const testing::TempFolder folder;
    // Declared outside the block so that the path can still be checked once the arguments, and the
    // file they own, are gone.
    fs::path file;
    {
        const PageContext context{.cookies = {cookie("c", "a.example", true)},
                                  .referer = " https://a.example/page ",
                                  .origin = "https://a.example",
                                  .user_agent = "Agent/1"};
        auto common = ytdlp_common_args(context, "https://a.example/v", folder.path());
        ASSERT_TRUE(common);
        ASSERT_TRUE(common->cookie_file);
        file = common->cookie_file->path();
        // The order is fixed: referer, user agent, origin, cookies. The blanks around the referer
        // are trimmed.
        EXPECT_EQ(common->args, (std::vector<std::string>{"--referer", "https://a.example/page", "--user-agent",
                                                          "Agent/1", "--add-header", "Origin:https://a.example",
                                                          "--cookies", file.string()}));
        EXPECT_EQ(file.parent_path(), folder.path());
        EXPECT_TRUE(file.filename().string().starts_with("qrv-cookies-" + std::to_string(::getpid()) + "-"));
        // The file holds cookie values, which may log a user in, so only its owner may read or
        // write it.
        struct stat seen{};
        ASSERT_EQ(::stat(file.c_str(), &seen), 0);
        EXPECT_EQ(seen.st_mode & 0777, 0600u);
        EXPECT_EQ(testing::read_file(file), head + "a.example\tFALSE\t/p\tFALSE\t0\tc\tv\n");
        // The same input in the same folder must give another file; with a shared name, the run
        // that ends first would take away the other's cookies.
        auto again = ytdlp_common_args(context, "https://a.example/v", folder.path());
        ASSERT_TRUE(again && again->cookie_file);
        EXPECT_NE(again->cookie_file->path(), file);
    }
    EXPECT_FALSE(fs::exists(file));
    // A referer of blanks counts as none, so no option is given for it, and without cookies no
    // file is made.
    const auto bare = ytdlp_common_args({.referer = "   "}, "https://a.example/v", folder.path());
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->args.empty());
    EXPECT_FALSE(bare->cookie_file);
    // A carriage return could end the header line early, so the argument is refused before
    // anything runs.
    const auto broken = ytdlp_common_args({.user_agent = "a\rb"}, "https://a.example/v", folder.path());
    ASSERT_FALSE(broken);
    EXPECT_TRUE(std::holds_alternative<ProcError::BadArgument>(broken.error().what));
    // The folder does not exist, so the cookie file cannot be written. That is reported as a
    // failed start rather than passed over by running without the cookie.
    const auto nowhere = ytdlp_common_args({.cookie_header = "a=1"}, "https://a.example/v", folder.path() / "none");
    ASSERT_FALSE(nowhere);
    EXPECT_TRUE(std::holds_alternative<ProcError::StartFailed>(nowhere.error().what));
}

TEST(page_cookies, FileLinesReadBackForAnAddress) {
    struct Case {
        const char* line;
        std::optional<std::string> cookie;
    };
    const char* address = "https://www.a.example/watch/1";
    for (const Case& c : std::vector<Case>{
             {".a.example\tTRUE\t/\tFALSE\t0\tn\tv", "n=v"},
             {"#HttpOnly_.a.example\tTRUE\t/watch\tTRUE\t+99999999999\tn\tv", "n=v"},
             {"www.a.example\tFALSE\t/\tFALSE\t0\tn\t", "n="},
             {".a.example\tFALSE\t/\tFALSE\t0\tn\tv", std::nullopt},
             {".a.example\tTRUE\t/other\tFALSE\t0\tn\tv", std::nullopt},
             {".a.example\tTRUE\t/\tFALSE\t1\tn\tv", std::nullopt},
             {".a.example\tTRUE\t/\tFALSE\t-1\tn\tv", std::nullopt},
             {".a.example\tTRUE\t/\tFALSE\t\tn\tv", std::nullopt},
             {".a.example\tTRUE\t/\tFALSE\t99999999999999999999\tn\tv", std::nullopt},
             {"# .a.example\tTRUE\t/\tFALSE\t0\tn\tv", std::nullopt},
             {".a.example\tTRUE\t/\tFALSE\t0\tn", std::nullopt},
             {".example\tTRUE\t/\tFALSE\t0\tn\tv", "n=v"},
             {"xa.example\tTRUE\t/\tFALSE\t0\tn\tv", std::nullopt},
         }) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(cookie_from_file_line(c.line, "www.a.example", address), c.cookie);
    }
}

TEST(page_cookies, YtDlpSendsTheFilesCookie) {
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    (*server)->put("/clip.mp4", testing::Body::bytes(std::string(4096, 'm')));
    const testing::TempFolder folder;
    const std::string address = (*server)->url("/clip.mp4");
    auto common = ytdlp_common_args({.cookie_header = "session=s3cret"}, address, folder.path());
    // `common` must outlive the run below, because the cookie file is deleted with it.
    ASSERT_TRUE(common && common->cookie_file);
    // `--ignore-config` keeps the machine's own yt-dlp settings out of the result. `--simulate`
    // saves no video, but yt-dlp still has to request the address, which is the request checked at
    // the end.
    std::vector<std::string> arguments{"yt-dlp", "--ignore-config", "--no-warnings", "--simulate"};
    arguments.insert(arguments.end(), common->args.begin(), common->args.end());
    arguments.insert(arguments.end(), {"--", address});
    const auto run = testing::program_output(arguments);
    ASSERT_TRUE(run) << run.error();
    ASSERT_EQ(run->exit_code, 0) << run->output;
    const auto requests = (*server)->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().head.header("Cookie"), "session=s3cret");
}

}  // namespace
}  // namespace harvel::tools
