// The checksum window's check against the system's own checksum tools:
// the file's digest, a typed value compared once both are in one form, the
// notices when the window was closed meanwhile, and what the window opens
// with.

#include "app/launch/checksum_check.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "app/helpers/checksum_window_state.h"
#include "model/notices/notice_list.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

using engine::HashAlgo;
using launch::ChecksumCheck;
using launch::ChecksumOutcome;

// Counts the wake-ups a check sends to its window. The counter is atomic because a spawned check
// calls request_frame from its own thread while the test polls the number.
struct CountingRequester : FrameRequester {
    std::atomic<int> frames{0};
    void request_frame() override { ++frames; }
};

// What `tool` prints for the file: the digest before the name.
std::string tool_digest(const char* tool, const std::filesystem::path& file) {
    // The tool prints the digest, a space and then the file's name, so cutting at the first space
    // leaves the bare digest.
    const auto run = testing::program_output({tool, file.string()});
    EXPECT_TRUE(run) << (run ? "" : run.error());
    // EXPECT records a failure but lets the function go on, so this return keeps the missing
    // result from being dereferenced. The caller's ASSERT on an empty digest then ends the test.
    if (!run) return {};
    EXPECT_EQ(run->exit_code, 0) << run->output;
    return run->output.substr(0, run->output.find(' '));
}

std::string upper(std::string text) {
    // toupper is undefined for negative values other than EOF, and char may be signed, hence the
    // cast through unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Holds one wake handle and one counting window per test, so each frame count starts at zero. The
// members are built before the constructor's body, which joins the two.
class checksum_check : public ::testing::Test {
protected:
    checksum_check() {
        wake_handle->fill(window);
        // The notice list outlives a single test. Taking it here drops whatever an earlier test
        // left, so the exact counts below hold.
        model::take_notices();
    }

    // Runs the check on this thread and gives what it left in its slot.
    ChecksumOutcome check(const std::filesystem::path& file, HashAlgo algo,
                          const std::string& expected, bool notice = false) {
        // The flag plays the part of the window's state: true means it was closed meanwhile and
        // the result should become a notice.
        ChecksumCheck run{file, algo, expected, std::make_shared<std::atomic<bool>>(notice),
                          launch::ChecksumSlot::make_empty()};
        // One test may call this helper many times on the same window, so the count is compared
        // with its value before the run: exactly one wake per check.
        const int before = window->frames;
        launch::run_checksum_check(run, WakeFunction(wake_handle));
        EXPECT_EQ(window->frames, before + 1);
        const auto outcome = run.slot->peek();
        EXPECT_TRUE(outcome);
        // An empty slot has already failed the test above. The fallback only gives callers a value
        // to compare instead of an empty optional.
        return outcome.value_or(ChecksumOutcome{true, "nothing stored"});
    }

    testing::TempFolder folder;
    std::shared_ptr<WakeHandle> wake_handle = WakeHandle::make_empty();
    std::shared_ptr<CountingRequester> window = std::make_shared<CountingRequester>();
};

TEST_F(checksum_check, TheFilesDigestIsTheToolsAndATypedValueMatchesInAnyForm) {
    // Big enough to take more than one read of the hasher's buffer.
    std::string content(3 * 1024 * 1024 + 17, '\0');
    // The bytes run 0, 131, 11, 142 and so on, and repeat every 251 bytes. That period does not
    // divide a power-of-two buffer, so a block hashed twice or in the wrong order would change the
    // digest.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 % 251);
    const auto file = folder.write("setup.bin", content);
    struct Case {
        HashAlgo algo;
        const char* tool;
        const char* prefix;
    };
    // The prefixes differ on purpose in case and hyphen, since download pages write the
    // algorithm's name in many ways.
    const Case cases[] = {
        {HashAlgo::Md5, "md5sum", "md5:"},
        {HashAlgo::Sha1, "sha1sum", "SHA-1:"},
        {HashAlgo::Sha256, "sha256sum", "sha256:"},
        {HashAlgo::Sha512, "sha512sum", "SHA512:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::string digest = tool_digest(c.tool, file);
        ASSERT_FALSE(digest.empty());
        // Four ways to type the same value: as the tool prints it, in capitals, with the algorithm
        // in front, and with blanks around the value and after the prefix.
        for (const std::string& typed :
             {digest, upper(digest), std::string(c.prefix) + digest,
              " \t" + std::string(c.prefix) + " " + upper(digest) + "\n"}) {
            SCOPED_TRACE(typed);
            // The outcome carries the file's own digest in lower case whatever was typed. Whether
            // it matched shows only in the notice.
            EXPECT_EQ(check(file, c.algo, typed, true), (ChecksumOutcome{false, digest}));
            // Taking the notices also empties the list, so each pass sees only the one its own
            // check added.
            const auto notices = model::take_notices();
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].message.find(": the file matches its checksum ("),
                      std::string::npos)
                << notices[0].message;
        }
    }
}

TEST_F(checksum_check, TheThreeNoticesAndNoneWithoutTheFlag) {
    const auto file = folder.write("check.txt", "123456789");  // CRC-32's check value is cbf43926
    // The notices of this check and the next two are left to pile up and are compared together
    // below, so the order of the three calls matters.
    EXPECT_EQ(check(file, HashAlgo::Crc32, "CBF43926", true), (ChecksumOutcome{false, "cbf43926"}));
    // A mismatch is not a failure: failed stays false and the text is still the file's digest.
    EXPECT_EQ(check(file, HashAlgo::Crc32, "crc32:00000000", true),
              (ChecksumOutcome{false, "cbf43926"}));
    // A folder stands for a file that cannot be read: the tests run as root.
    const ChecksumOutcome unreadable = check(folder.path(), HashAlgo::Sha256, "00", true);
    EXPECT_TRUE(unreadable.failed);
    EXPECT_EQ(unreadable.text, "not a regular file");

    const std::string folder_name = folder.path().filename().string();
    EXPECT_EQ(model::take_notices(),
              (std::vector<model::Notice>{
                  {"Verify checksum", "check.txt: the file matches its checksum (CRC32)"},
                  {"Verify checksum", "check.txt: the file does NOT match its checksum (CRC32)"},
                  {"Verify checksum", folder_name + " could not be read to check it"},
              }));
    // A right-to-left name stays one run inside the sentence.
    const auto persian = folder.write("رسید.txt", "123456789");
    // The outcome is ignored because the content is the same as before; only the wording of the
    // notice is of interest. U+2068 and U+2069 open and close an isolated run, and here they
    // surround both the name and the algorithm.
    check(persian, HashAlgo::Crc32, "cbf43926", true);
    const auto notices = model::take_notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message,
              "\u2068رسید.txt\u2069: the file matches its checksum (\u2068CRC32\u2069)");

    // Without the flag, neither a match nor an unreadable file may add a notice. The list was
    // emptied just above, so it must still be empty at the end.
    EXPECT_EQ(check(file, HashAlgo::Crc32, "cbf43926"), (ChecksumOutcome{false, "cbf43926"}));
    EXPECT_TRUE(check(folder.path(), HashAlgo::Md5, "").failed);
    EXPECT_TRUE(model::take_notices().empty());
}

TEST_F(checksum_check, OnItsOwnThreadTheSlotIsFilledAndTheWindowWoken) {
    const auto file = folder.write("check.txt", "123456789");
    ChecksumCheck run{file, HashAlgo::Crc32, "cbf43926", std::make_shared<std::atomic<bool>>(false),
                      launch::ChecksumSlot::make_empty()};
    // The check is moved into the spawn call, so the test keeps its own pointer to the slot first.
    const auto slot = run.slot;
    launch::spawn_checksum_check(std::move(run), WakeFunction(wake_handle));
    // Waits at most 30 seconds (3000 times 10 ms). The slot is read right after the wake is seen,
    // so the result has to be stored before the window is woken.
    for (int i = 0; i < 3000 && window->frames == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(window->frames, 1);
    EXPECT_EQ(slot->peek(), (ChecksumOutcome{false, "cbf43926"}));
}

TEST_F(checksum_check, AFifoOrADeviceIsRefusedAtOnce) {
    // Opening a FIFO waits for a writer and /dev/zero never ends: neither
    // may hold the check.
    const auto fifo = folder.path() / "named.pipe";
    // ASSERT, because without the FIFO the check would meet a missing path and not the case under
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& odd : {fifo, std::filesystem::path("/dev/zero")}) {
        ChecksumCheck run{odd, HashAlgo::Sha256, "00", std::make_shared<std::atomic<bool>>(false),
                          launch::ChecksumSlot::make_empty()};
        const auto slot = run.slot;
        launch::spawn_checksum_check(std::move(run), WakeFunction(wake_handle));
        // Polls the slot for up to 10 seconds. A check stuck in open or in endless reading leaves
        // it empty, and the comparison below then fails instead of the test hanging.
        for (int i = 0; i < 1000 && !slot->peek(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(slot->peek(), (ChecksumOutcome{true, "not a regular file"})) << odd;
    }
    // A check that still waits on the FIFO is let go.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
}

TEST(checksum_compare, TheTypedValueInTheDigestsForm) {
    struct Case {
        const char* typed;
        const char* comparable;
    };
    // Only a known algorithm's prefix and the surrounding blanks, a no-break space among them, are
    // removed. A file name after the digest stays, so such a line cannot equal a bare digest.
    const Case cases[] = {
        {"AbC0", "abc0"},
        {" \u00a0sha256:ABC0\n", "abc0"},
        {"SHA-256: abc0", "abc0"},
        {"Crc32:ABC0", "abc0"},
        {"sha3:abc0", "sha3:abc0"},  // no algorithm of ours: left for the comparison to refuse
        {"abc0  file.iso", "abc0  file.iso"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launch::comparable_checksum(c.typed), c.comparable) << c.typed;
}

TEST(checksum_window_state, OpensWithTheStoredChecksumAndTheFileOfACompleteDownload) {
    // Twenty bytes of 0xAB are a full SHA-1 value, written as 40 hex digits: "ab" twenty times.
    const engine::Hash sha1{HashAlgo::Sha1, std::vector<std::uint8_t>(20, 0xAB)};
    const ChecksumWindowState complete =
        checksum_window_state(7, sha1, std::filesystem::path("/downloads/a.iso"));
    EXPECT_EQ(complete.download_id, 7u);
    std::string ab;
    for (int i = 0; i < 20; ++i) ab += "ab";
    EXPECT_EQ(complete.text, "sha1:" + ab);
    EXPECT_EQ(complete.file, std::filesystem::path("/downloads/a.iso"));
    ASSERT_TRUE(complete.notice_wanted);
    EXPECT_FALSE(complete.notice_wanted->load());
    EXPECT_EQ(complete.check, nullptr);

    const ChecksumWindowState unfinished = checksum_window_state(8, std::nullopt, std::nullopt);
    EXPECT_EQ(unfinished.text, "");
    EXPECT_EQ(unfinished.file, std::nullopt);
    // Each window has a flag of its own.
    EXPECT_NE(unfinished.notice_wanted, complete.notice_wanted);
    // A hash without bytes leaves the box empty instead of showing a lone "md5:".
    EXPECT_EQ(checksum_window_state(9, engine::Hash{HashAlgo::Md5, {}}, std::nullopt).text, "");
}

}  // namespace
}  // namespace harvel::app
