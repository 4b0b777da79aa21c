// A side task's download into one exact file: the server's own name for
// the file is not taken, no header of a caller's goes out, the options are
// the ones of the call, and a place that can't be written is the
// download's failure, not the caller's.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/download_start.h"
#include "engine/download_to_file.h"
#include "engine/tests/rig/download.h"

namespace harvel::engine::test {
namespace {

const char* named_elsewhere = "/file.bin?content_disposition=attachment%3B%20filename%3D%22other.pdf%22";

std::set<std::string> header_names(const harvel::testing::RequestRecord& record) {
    std::set<std::string> names;
    for (const auto& header : record.head.headers) {
        std::string name = header.name;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        names.insert(name);
    }
    return names;
}

class DownloadToFile : public DownloadRig {};

TEST_F(DownloadToFile, LandsAtTheExactPathWithTheEnginesOwnHeadersOnly) {
    const std::filesystem::path file = folder.path() / "tool.download";
    DownloadOptions given = options();
    given.set_user_agent("side-task agent");
    auto handle = Download::start_to_file(runtime->executor(), url_of(server->url(named_elsewhere)), file, given);
    given.set_user_agent("changed afterwards");
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->path, file);
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(file)), source_sha256());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "other.pdf"));

    const auto side = server->requests();
    ASSERT_FALSE(side.empty());
    EXPECT_EQ(side.front().head.header("User-Agent"), std::optional<std::string_view>("side-task agent"));

    // The same address started plainly, without headers of its own, sends
    // the same header names.
    auto plain = start(DownloadRequest{url_of(server->url(named_elsewhere)),
                                       Destination{Destination::ExactFile{folder.path() / "plain.bin"}}, {}},
                       given);
    ASSERT_TRUE(wait(plain));
    const auto all = server->requests();
    EXPECT_EQ(header_names(side.front()), header_names(all[side.size()]));
}

TEST_F(DownloadToFile, APlaceThatCantBeWrittenGivesAHandleWhoseSnapshotFails) {
    const std::filesystem::path blocker = folder.write("not-a-folder", "x");
    auto handle =
        Download::start_to_file(runtime->executor(), url_of(server->url("/file.bin")), blocker / "file.bin", options());
    EXPECT_FALSE(wait(handle));
    const DownloadSnapshot snapshot = Download::snapshot(handle);
    EXPECT_EQ(snapshot.status, DownloadStatus::Failed);
    EXPECT_TRUE(snapshot.error_text.has_value());
}

}  // namespace
}  // namespace harvel::engine::test
