// The gallery's folder name, the paths gallery-dl prints taken only inside
// that folder, and the two argument lists gallery-dl is started with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/gallery/gallery_folder.h"
#include "tools/gallery/gallery_job.h"
#include "tools/gallery/gallery_lines.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// value() on a failed parse does not give a usable address, so the texts passed here must be valid
// ones.
engine::Url naming_url(const std::string& text) { return engine::Url::parse(text).value(); }

TEST(GalleryNaming, FolderNameIsHostAndFirstSegment) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://www.pics.example/user_name/likes", "pics.example - user name"},
        {"https://www.www.pics.example//first/second", "pics.example - first"},
        {"https://pics.example/", "pics.example"},
        {"https://pics.example", "pics.example"},
        {"http://127.0.0.1:8080/pics/a.jpg", "127.0.0.1 - pics"},
        {"https://pics.example/caf%C3%A9_%FF", "pics.example - caf\xC3\xA9 \xEF\xBF\xBD"},
        {"https://pics.example/a%2Fb", "pics.example - a_b"},
    };
    for (const auto& [address, name] : cases) EXPECT_EQ(gallery_folder_name(naming_url(address)), name) << address;
}

TEST(GalleryNaming, PathsCountOnlyBelowTheFolder) {
    const fs::path folder = "/data/g";
    // The comparison goes by path segments, not by text: "/data/gallery" begins with "/data/g" and
    // is still outside. A "." or ".." segment is refused even where the path would resolve to a
    // place inside, as "/data/g/./a.jpg" does. A doubled slash is harmless because it adds no
    // segment.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/data/g/a.jpg", true},          {"/data/g/sub/a.jpg", true},   {"/data/g", false},
        {"/data/gallery/a.jpg", false},   {"/data/g/../../x", false},    {"/data/g/./a.jpg", false},
        {"data/g/a.jpg", false},          {"/etc/passwd", false},        {"/data/g//a.jpg", true},
    };
    for (const auto& [path, inside] : cases) EXPECT_EQ(gallery_path_inside(folder, path), inside) << path;
    EXPECT_FALSE(gallery_path_inside("relative", "relative/a.jpg"));
}

TEST(GalleryNaming, ListingLinesKeepOnlyHttpFilesInside) {
    const fs::path folder = "/data/g";
    // kept and outside are never both true. Both are false for a line that is no usable listing
    // line, so an ftp address is dropped without being reported as an outside path.
    struct Case {
        std::string line;
        bool kept;
        bool outside;
    };
    const std::vector<Case> cases = {
        {"QRVG  http://h.example/a.jpg \t/data/g/a.jpg\r\r", true, false},
        {"QRVG https://h.example/a.jpg\t/data/g/sub/b.jpg", true, false},
        {"QRVG ftp://h.example/a.jpg\t/data/g/a.jpg", false, false},
        {"QRVG http://h.example/a.jpg\t/tmp/a.jpg", false, true},
        {"QRVG http://h.example/a.jpg\t/data/g/../../etc/x", false, true},
        {"QRVG http://h.example/a.jpg /data/g/a.jpg", false, false},
        {"QRVG not an address\t/data/g/a.jpg", false, false},
        {"QRVGhttp://h.example/a.jpg\t/data/g/a.jpg", false, false},
        {"/data/g/a.jpg", false, false},
    };
    for (const auto& c : cases) {
        const auto listed = listed_file(c.line, folder);
        EXPECT_EQ(listed.file.has_value(), c.kept) << c.line;
        EXPECT_EQ(listed.outside.has_value(), c.outside) << c.line;
    }
    // Spaces around the address and the line ending are cut off before the values are kept,
    // otherwise they would end up in the request and in the file's name.
    const auto kept = listed_file("QRVG  http://h.example/a.jpg \t/data/g/a.jpg\r\n", folder);
    ASSERT_TRUE(kept.file);
    EXPECT_EQ(kept.file->address.text(), "http://h.example/a.jpg");
    EXPECT_EQ(kept.file->path, fs::path("/data/g/a.jpg"));
}

TEST(GalleryNaming, DownloadRunLines) {
    // "# " in front marks a file gallery-dl skipped; a bare absolute path is one it saved. Log
    // lines and relative paths are neither.
    const auto skipped = reported_file("# /data/g/a.jpg\r");
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(skipped->already_there);
    EXPECT_EQ(skipped->path, fs::path("/data/g/a.jpg"));
    const auto saved = reported_file("/data/g/b.jpg");
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->already_there);
    for (const char* other : {"", "[generic][info] something", "relative/a.jpg"}) {
        EXPECT_FALSE(reported_file(other)) << other;
    }
}

GalleryRequest naming_request(std::string version) {
    return GalleryRequest{.program = {std::move(version), "/usr/bin/gallery-dl"},
                          .page = "https://pics.example/album",
                          .folder = "/data/g",
                          .limit = std::nullopt,
                          .rate = std::nullopt,
                          .agent = "Harvel/0.5.3 (+https://harvel.example) gallery-dl",
                          .network = {},
                          .work_folder = fs::temp_directory_path()};
}

bool has_pair(const std::vector<std::string>& list, const std::string& a, const std::string& b) {
    // Written as i + 1 < size() because size() - 1 would wrap around on an empty list. The two
    // items must be neighbours, as an option and its value are.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i] == a && list[i + 1] == b) return true;
    }
    return false;
}

bool has_item(const std::vector<std::string>& list, const std::string& item) {
    return std::ranges::find(list, item) != list.end();
}

TEST(GalleryNaming, DownloadAndListingArguments) {
    auto request = naming_request("1.32.0");
    request.limit = 25;
    request.rate = 5000;
    // The limit of 25 becomes the range 1-25 in both lists, so the listing names no more files
    // than the download may take. The sleep and the rate stand only in the download list.
    const auto made = gallery_arguments(request).value();
    EXPECT_EQ(made.download,
              (std::vector<std::string>{"--directory", "/data/g", "--sleep", "1", "--range", "1-25", "--limit-rate",
                                        "5000", "--user-agent", request.agent}));
    // The --print format produces the very line listed_file reads: the QRVG mark, a space, the
    // address, a real tab and the path. Changing one side alone would make listed files go
    // unrecognised.
    EXPECT_EQ(made.listing, (std::vector<std::string>{"--directory", "/data/g", "--range", "1-25", "--user-agent",
                                                      request.agent, "--print",
                                                      "prepare-after:QRVG {_url}\t{_path}"}));

    // Zero means no limit, the same as an absent value; it must not turn into a range of 1-0 or a
    // rate of 0.
    request.limit = 0;
    request.rate = 0;
    const auto plain = gallery_arguments(request).value();
    EXPECT_FALSE(has_item(plain.download, "--range"));
    EXPECT_FALSE(has_item(plain.download, "--limit-rate"));

    // 1.23.0 lies below 1.24.0, where --user-agent begins, so the same agent has to travel as a -o
    // setting.
    const auto old = gallery_arguments(naming_request("1.23.0")).value();
    EXPECT_TRUE(has_pair(old.download, "-o", "user-agent=" + request.agent));
    EXPECT_FALSE(has_item(old.download, "--user-agent"));
}

TEST(GalleryNaming, PageContextKeepsCookiesAndAgentOnly) {
    auto request = naming_request("1.32.0");
    request.context = {.cookies = {},
                       .referer = "https://pics.example/",
                       .origin = "https://pics.example",
                       .user_agent = "PageAgent/2",
                       .cookie_header = "session=1"};
    const auto made = gallery_arguments(request).value();
    ASSERT_TRUE(made.cookie_file);
    // The cookies are handed over as a file, and the argument list holds only its path.
    EXPECT_TRUE(has_pair(made.download, "--cookies", made.cookie_file->path().string()));
    EXPECT_TRUE(has_pair(made.download, "--user-agent", "PageAgent/2"));
    // The page's agent replaces the request's own, and made.agent reports the one really used.
    EXPECT_EQ(made.agent, "PageAgent/2");
    // The referer and the origin are set in the context, yet must not reach the command line.
    for (const char* dropped : {"--referer", "--add-header", "https://pics.example/"}) {
        EXPECT_FALSE(has_item(made.download, dropped)) << dropped;
    }
    EXPECT_FALSE(has_item(made.download, request.agent));
}

}  // namespace
}  // namespace harvel::tools
