// Downloads onto a small disk of their own (a tmpfs): the free-space check
// says what is free and what it keeps, and a stream that fills the disk
// leaves nothing behind that nothing could use.

#include <gtest/gtest.h>

#include <algorithm>
#include <expected>
#include <filesystem>
#include <string>

#include "engine/tests/rig/download.h"
#include "testing/ftp_servers.h"
#include "testing/generated_body.h"
#include "testing/tiny_disk.h"

namespace harvel::engine {
namespace {

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t disk_size = 20 * MiB;

// Mounted before the rig starts its threads: a base class is made first.
struct DiskFirst {
    std::expected<harvel::testing::TinyDisk, std::string> disk =
        harvel::testing::TinyDisk::mount(disk_size);
};

class FullDisk : public DiskFirst, public test::DownloadRig {
protected:
    DownloadRequest onto_disk(const std::string& address) const {
        return DownloadRequest{test::url_of(address),
                               Destination{Destination::Folder{disk->path()}}, {}};
    }
};

TEST_F(FullDisk, TheSpaceCheckSaysWhatIsFreeAndWhatItKeeps) {
    if (!disk) GTEST_SKIP() << "no disk of our own: " << disk.error();
    server->put("/big.bin", harvel::testing::Body::generated(test::seed, 15 * MiB));
    auto handle = start(onto_disk(server->url("/big.bin")), options());
    const TaskResult result = wait(handle);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(),
              "not enough disk space: 15.00 MB needed plus 128.00 MB kept free, 20.00 MB free");
}

// Of unknown size, the download has no sidecar: its part file could never
// resume and is not left holding the room, whichever protocol brought it.
TEST_F(FullDisk, AStreamThatFillsTheDiskTakesItsPartFileAway) {
    if (!disk) GTEST_SKIP() << "no disk of our own: " << disk.error();
    const std::string bigger_than_the_disk = harvel::testing::generated_bytes(test::seed, 0, 30 * MiB);
    server->put("/big.bin", harvel::testing::Body::bytes(bigger_than_the_disk));
    auto ftp = harvel::testing::FtpFaultServer::start({.no_size = true});
    ASSERT_TRUE(ftp) << ftp.error();
    (*ftp)->put("big.bin", bigger_than_the_disk);

    const std::string addresses[] = {server->url("/big.bin?framing=chunked"),
                                     (*ftp)->url("/big.bin")};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        auto handle = start(onto_disk(address), options());
        const TaskResult result = wait(handle);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text(),
                  "the disk is full; the unfinished file was removed, as this download cannot "
                  "resume");
        EXPECT_TRUE(std::filesystem::is_empty(disk->path()));
        const auto log = test::log_of(handle);
        const std::string removed = "Removed the unfinished file " +
                                    (disk->path() / "big.bin.qrv.part").string() +
                                    ": a download in one stream cannot resume";
        EXPECT_NE(std::find(log.begin(), log.end(), removed), log.end());
    }
}

}  // namespace
}  // namespace harvel::engine
