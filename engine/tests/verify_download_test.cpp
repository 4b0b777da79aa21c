// The checksum step after a transfer: rows closed, the part file hashed
// against the expected checksum, and no more than two downloads hashing at
// once, the others waiting their turn.

#include "engine/tasks/verify_download.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/disk.h"
#include "testing/digest.h"

namespace harvel::engine {
namespace {

using harvel::testing::DigestAlgo;
using harvel::testing::digest_of;

std::shared_ptr<DownloadShared> new_shared() {
    auto shared = std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/f.bin"));
    shared->set_status(DownloadStatus::Downloading);
    return shared;
}

std::vector<std::string> log_of(DownloadShared& shared) {
    std::lock_guard lock(shared.progress_mutex);
    std::vector<std::string> lines;
    for (const LogLine& line : shared.progress.log) lines.push_back(line.text);
    return lines;
}

TEST(VerifyDownload, WithoutAChecksumOnlyTheRowsAreClosed) {
    test::Runtime runtime;
    auto shared = new_shared();
    const DownloadError lost = DownloadError::ShortSegment{};
    shared->set_receiving(0);
    shared->set_connection_speed(0, 1000, std::chrono::seconds(1));
    shared->set_retrying(1, lost);
    shared->set_connection_failed(2, lost);

    const VerifyResult result = runtime.run(verify_download("/nonexistent/f.bin", {}, shared));
    ASSERT_TRUE(result.has_value()) << result.error().text();
    std::lock_guard lock(shared->progress_mutex);
    EXPECT_EQ(shared->progress.status, DownloadStatus::Downloading);
    const auto& rows = shared->progress.connections;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].state.is<ConnectionState::Done>());
    EXPECT_EQ(rows[0].speed, 0u);
    EXPECT_TRUE(rows[1].state.is<ConnectionState::Done>());
    EXPECT_TRUE(rows[2].state.is<ConnectionState::Failed>());
}

TEST(VerifyDownload, ThePartFileIsComparedWithTheChecksum) {
    test::Runtime runtime;
    harvel::testing::TempFolder folder;
    const std::string content = "the bytes of a finished download\n";
    const auto destination = folder.path() / "f.bin";
    harvel::testing::write_file(part_path(destination), content);

    struct Case {
        std::string name;
        Hash checksum;
        std::optional<std::string> error;  // none: verified
        std::string line;
    };
    std::vector<std::uint8_t> wrong = digest_of(DigestAlgo::Sha256, content);
    wrong[0] ^= 0x01;
    const Case cases[] = {
        {"SHA-256 match", {HashAlgo::Sha256, digest_of(DigestAlgo::Sha256, content)}, {},
         "Checksum verified (SHA-256)"},
        {"MD5 match", {HashAlgo::Md5, digest_of(DigestAlgo::Md5, content)}, {},
         "Checksum verified (MD5)"},
        {"SHA-256 mismatch", {HashAlgo::Sha256, wrong},
         "the file's SHA-256 checksum doesn't match (the data is kept; redownload it)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shared = new_shared();
        const VerifyResult result = runtime.run(verify_download(destination, c.checksum, shared));
        EXPECT_EQ(shared->progress.status, DownloadStatus::Verifying);
        EXPECT_EQ(shared->verified.load(), content.size());
        if (c.error) {
            ASSERT_FALSE(result.has_value());
            EXPECT_TRUE(result.error().is<DownloadError::ChecksumMismatch>());
            EXPECT_EQ(result.error().text(), *c.error);
            EXPECT_EQ(harvel::testing::read_file(part_path(destination)), content);
            EXPECT_TRUE(log_of(*shared).empty());
        } else {
            ASSERT_TRUE(result.has_value()) << result.error().text();
            EXPECT_EQ(log_of(*shared), std::vector<std::string>{c.line});
        }
    }

    auto shared = new_shared();
    const Hash any{HashAlgo::Sha256, wrong};
    const VerifyResult missing = runtime.run(verify_download(folder.path() / "gone.bin", any, shared));
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is<DownloadError::Disk>()) << missing.error().diagnostic();
    EXPECT_EQ(verification_turns().available(), 2u);
}

// A named pipe as the part file holds its hashing job in its read until the
// test writes: the job is hashing exactly while the pipe has a reader.
class HeldPartFile {
public:
    explicit HeldPartFile(std::filesystem::path destination)
        : destination_(std::move(destination)), pipe_(part_path(destination_)) {
        EXPECT_EQ(::mkfifo(pipe_.c_str(), 0600), 0);
    }
    HeldPartFile(const HeldPartFile&) = delete;
    HeldPartFile& operator=(const HeldPartFile&) = delete;
    ~HeldPartFile() {
        if (writer_ >= 0) ::close(writer_);
    }

    const std::filesystem::path& destination() const { return destination_; }

    // Whether the hashing job has opened the pipe; once it has, the test
    // holds the writing end, so the job waits for the bytes.
    bool hashing() {
        if (writer_ < 0) writer_ = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return writer_ >= 0;
    }
    void wait_until_hashing() {
        while (!hashing()) std::this_thread::yield();
    }
    void finish(std::string_view bytes) {
        wait_until_hashing();
        EXPECT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(writer_);
        writer_ = -1;
    }

private:
    std::filesystem::path destination_;
    std::filesystem::path pipe_;
    int writer_ = -1;
};

TEST(VerifyDownload, AThirdVerificationWaitsWhileTwoHash) {
    test::Runtime runtime;
    harvel::testing::TempFolder folder;
    const std::string content = "abc";
    const Hash checksum{HashAlgo::Sha256, digest_of(DigestAlgo::Sha256, content)};
    HeldPartFile first(folder.path() / "1.bin");
    HeldPartFile second(folder.path() / "2.bin");
    HeldPartFile third(folder.path() / "3.bin");

    auto one = runtime.spawn(verify_download(first.destination(), checksum, new_shared()));
    auto two = runtime.spawn(verify_download(second.destination(), checksum, new_shared()));
    first.wait_until_hashing();
    second.wait_until_hashing();

    auto shared = new_shared();
    auto three = runtime.spawn(verify_download(third.destination(), checksum, shared));
    while (verification_turns().waiting() == 0) std::this_thread::yield();
    EXPECT_FALSE(third.hashing());
    EXPECT_EQ(shared->progress.status, DownloadStatus::Verifying);

    first.finish(content);
    EXPECT_TRUE(one.get().has_value());
    third.finish(content);  // its turn came
    second.finish(content);
    EXPECT_TRUE(two.get().has_value());
    EXPECT_TRUE(three.get().has_value());
    EXPECT_EQ(verification_turns().available(), 2u);
    EXPECT_EQ(verification_turns().waiting(), 0u);
}

}  // namespace
}  // namespace harvel::engine
