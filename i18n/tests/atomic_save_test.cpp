// Saving a file whole or not at all: the temporary file beside it, links
// replaced, failures in the user's words, and renames retried with backoff.

#include "i18n/atomic_save.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

using namespace harvel::i18n;
namespace fs = std::filesystem;

namespace {

using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;

// Directory iteration also lists names with a leading dot, so a temporary file left behind shows
// up here.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

mode_t permissions_of(const fs::path& path) {
    // lstat describes a link itself rather than its target. The zeroed struct makes a failed call
    // read as mode 0.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// The mask can be read only by setting it, so it is 0 for a moment; no other thread should create
// files meanwhile.
mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The real layer with chosen steps made to fail.
class FaultyFs : public SystemFs {
public:
    // Used up before create_errno is looked at, so the two can be combined: first the collisions,
    // then the lasting failure.
    int create_exists = 0;            // this many creates fail with "already exists" first
    std::optional<int> create_errno;  // then every create fails with this
    std::size_t write_chunk = 0;      // accept at most this many bytes per write
    bool interrupt_first_write = false;
    bool write_nothing = false;
    // Strikes when the temporary file already exists, so a test can see whether it is cleaned up.
    std::optional<int> sync_errno;
    int rename_failures = 0;  // this many renames fail with rename_errno first
    int rename_errno = EACCES;

    // Counts every attempt, the ones made to fail included.
    int renames = 0;
    // Holds only the paths passed on to the real create, not the refused ones.
    std::vector<fs::path> created;

    std::expected<int, IoError> create_new(const fs::path& path, FileAccess access) override {
        if (create_exists > 0) {
            --create_exists;
            return std::unexpected(IoError::from_errno(EEXIST));
        }
        if (create_errno) return std::unexpected(IoError::from_errno(*create_errno));
        created.push_back(path);
        return SystemFs::create_new(path, access);
    }
    std::expected<std::size_t, IoError> write(int handle, std::string_view bytes) override {
        if (interrupt_first_write) {
            interrupt_first_write = false;
            return std::unexpected(IoError::from_errno(EINTR));
        }
        // Zero is a success that made no progress, not an error, so the caller has to notice it.
        if (write_nothing) return 0;
        // Reports a short count as a full disk or a pipe might; the caller must go on from where
        // the write stopped.
        if (write_chunk > 0) bytes = bytes.substr(0, write_chunk);
        return SystemFs::write(handle, bytes);
    }
    SaveResult sync_all(int handle) override {
        if (sync_errno) return std::unexpected(IoError::from_errno(*sync_errno));
        return SystemFs::sync_all(handle);
    }
    SaveResult rename(const fs::path& from, const fs::path& to) override {
        ++renames;
        if (rename_failures > 0) {
            --rename_failures;
            return std::unexpected(IoError::from_errno(rename_errno));
        }
        return SystemFs::rename(from, to);
    }
};

// No waits between rename attempts, so that retries cost no time in tests.
SaveResult save_through(FaultyFs& fs, const fs::path& path, std::string_view bytes) {
    // The retry limit is the real one, so the rename counts the tests expect hold for ordinary
    // saves too.
    return atomic_save(fs, 0, save_retries, path, FileAccess::Shared, bytes);
}

}  // namespace

TEST(AtomicSave, CreatesANewFileWithNothingLeftBeside) {
    TempFolder folder;
    const fs::path target = folder.path() / "downloads.json";
    ASSERT_TRUE(atomic_write(target, "{\"items\": []}"));
    EXPECT_EQ(read_file(target), "{\"items\": []}");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"downloads.json"});
    // The expected mode follows the umask of whoever runs the test: 022 leaves 0644, 077 leaves
    // 0600.
    EXPECT_EQ(permissions_of(target), 0644 & ~current_umask());
}

TEST(AtomicSave, PrivateFilesAreForTheOwnerOnly) {
    TempFolder folder;
    const fs::path target = folder.path() / "ipc.json";
    // The old file is made readable for everybody first, so the mode found at the end can't have
    // been right from the start.
    write_file(target, "old token");
    ::chmod(target.c_str(), 0644);
    ASSERT_TRUE(atomic_write_with(FileAccess::Private, target, "new token"));
    EXPECT_EQ(read_file(target), "new token");
    EXPECT_EQ(permissions_of(target), 0600 & ~current_umask());
}

TEST(AtomicSave, ReplacesAnExistingFileEvenWithNoBytes) {
    TempFolder folder;
    const fs::path target = folder.path() / "state.json";
    write_file(target, "previous content");
    // Empty content is still a save: the target must end up as an empty file, neither removed nor
    // left with its old bytes.
    ASSERT_TRUE(atomic_write(target, ""));
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(read_file(target), "");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"state.json"});
}

TEST(AtomicSave, ReplacesALinkInsteadOfWritingThroughIt) {
    TempFolder folder;
    const fs::path elsewhere = folder.path() / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path victim = elsewhere / "victim";
    write_file(victim, "must stay");
    const fs::path target = folder.path() / "file.qrv.json";
    fs::create_symlink(victim, target);
    const fs::path dangling = folder.path() / "dangling.json";
    // The link leads into a folder that does not exist, so writing through it would fail; success
    // means the link itself was replaced.
    fs::create_symlink(elsewhere / "missing" / "file", dangling);

    ASSERT_TRUE(atomic_write(target, "new"));
    ASSERT_TRUE(atomic_write(dangling, "also new"));

    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(read_file(victim), "must stay");
    EXPECT_FALSE(fs::is_symlink(dangling));
    EXPECT_EQ(read_file(dangling), "also new");
    // Nothing new may appear on the far side of either link, not even a temporary file.
    EXPECT_EQ(names_in(elsewhere), std::set<std::string>{"victim"});
}

TEST(AtomicSave, MissingFolderNamesTheFolder) {
    TempFolder folder;
    const fs::path target = folder.path() / "gone" / "list.json";
    auto result = atomic_write(target, "x");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), IoKind::NotFound);
    // No closing words about the original file here, since there was none to keep.
    EXPECT_EQ(result.error().text, "cannot save " + target.string() + ": the folder " +
                                       (folder.path() / "gone").string() +
                                       " does not exist (No such file or directory (os error 2))");
}

TEST(AtomicSave, AFolderAtTheTargetStaysAsItWas) {
    TempFolder folder;
    const fs::path target = folder.path() / "taken";
    fs::create_directory(target);
    write_file(target / "inside", "kept");
    auto result = atomic_write(target, "x");
    ASSERT_FALSE(result);
    // Error 21 is EISDIR on Linux. The folder counts as an original, so the message ends by saying
    // it was not changed.
    EXPECT_EQ(result.error().text, "cannot save " + target.string() +
                                       ": Is a directory (os error 21); the original file was "
                                       "not changed");
    EXPECT_EQ(read_file(target / "inside"), "kept");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"taken"});
}

TEST(AtomicSave, PathsWithoutAFileNameAreRefused) {
    // A root has no last component, and "." and ".." name folders, so none of them can be a
    // target. The text starts with the path, without "cannot save".
    for (const std::string path : {"/", "some/..", "some/."}) {
        auto result = atomic_write(path, "x");
        ASSERT_FALSE(result) << path;
        EXPECT_EQ(result.error().kind(), IoKind::InvalidInput);
        EXPECT_EQ(result.error().text, path + ": not a file path");
    }
}

TEST(AtomicSave, ABareNameIsSavedInTheCurrentFolder) {
    TempFolder folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    // This variable hides the namespace alias for member access, yet `fs::current_path` below
    // still compiles: lookup before `::` ignores variables.
    FaultyFs fs;
    auto result = save_through(fs, "bare.json", "here");
    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // which returns on failure and would leave later tests running in this folder.
    fs::current_path(before);
    ASSERT_TRUE(result);
    EXPECT_EQ(read_file(folder.path() / "bare.json"), "here");
    ASSERT_EQ(fs.created.size(), 1u);
    // parent_path() of a bare name is empty; the temporary file must still be created in ".", the
    // folder of the target.
    EXPECT_EQ(fs.created[0].parent_path(), ".");
}

TEST(TempFileName, CountsUpAndKeepsTheProcessApart) {
    const std::string first = temp_file_name("downloads.json");
    const std::string second = temp_file_name("downloads.json");
    // A name reads ".downloads.json.", process id, "-", counter, ".weft_tmp": the id separates
    // processes, the counter separates saves within one.
    const std::string prefix = ".downloads.json." + std::to_string(::getpid()) + "-";
    ASSERT_TRUE(first.starts_with(prefix)) << first;
    ASSERT_TRUE(first.ends_with(".weft_tmp")) << first;
    const auto counter_of = [&](const std::string& name) {
        // stoull stops at the dot before the suffix, so only the counter is read.
        return std::stoull(name.substr(prefix.size()));
    };
    EXPECT_EQ(counter_of(second), counter_of(first) + 1);
}

TEST(TempFileName, KeepsSixtyFourCharactersAndFitsAFileName) {
    const std::string ascii(100, 'a');
    EXPECT_TRUE(temp_file_name(ascii).starts_with("." + std::string(64, 'a') + "."));

    // 63 four-byte characters fill 252 bytes: the name may not hold all of
    // them, and must not split one.
    std::string wide;
    for (int i = 0; i < 63; ++i) wide += "\xF0\x9F\x98\x80";
    // With "xyz" the name is 255 bytes, which is itself allowed, so it is the added dots, id,
    // counter and suffix that force a cut. Counting characters alone would not do: 64 of them are
    // still 253 bytes.
    const std::string name = temp_file_name(wide + "xyz");
    EXPECT_LE(name.size(), 255u);
    // The search starts after the leading dot. If 4 bytes were kept, the next dot is at index 5,
    // and 5 - 1 gives 4. A multiple of four means that no character was split.
    const std::size_t kept = name.find('.', 1) - 1;
    EXPECT_EQ(kept % 4, 0u);
    EXPECT_GT(kept, 0u);

    TempFolder folder;
    // A real save shows that the file system accepts the shortened name as well.
    ASSERT_TRUE(atomic_write(folder.path() / (wide + "xyz"), "fits"));
}

TEST(AtomicSave, TemporaryFileFailuresTellWhatWentWrong) {
    struct Case {
        int err;
        bool existed;
        std::string expected;  // after "cannot save {path}: "
    };
    // The words about the original file are expected exactly where one existed. EEXIST is the one
    // row whose text carries no system message.
    const std::vector<Case> cases = {
        {ENOENT, false, "the folder {folder} does not exist (No such file or directory (os error 2))"},
        {EACCES, true,
         "the folder {folder} is not writable (Permission denied (os error 13)); the original "
         "file was not changed"},
        {EROFS, false, "the folder {folder} is not writable (Read-only file system (os error 30))"},
        {EEXIST, false, "the file already exists"},
        {ENOSPC, true,
         "the disk is full (No space left on device (os error 28)); the original file was not "
         "changed"},
        {EIO, false, "Input/output error (os error 5)"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path target = folder.path() / "list.json";
        if (c.existed) write_file(target, "old");
        FaultyFs fs;
        // All the errors are injected at the sync, after the write and before the rename, so each
        // row also tests the removal of the temporary file.
        fs.sync_errno = c.err;
        auto result = save_through(fs, target, "new");
        ASSERT_FALSE(result) << c.err;
        std::string expected = c.expected;
        // 8 is the length of "{folder}"; rows without the placeholder are compared as they stand.
        if (auto at = expected.find("{folder}"); at != std::string::npos) {
            expected.replace(at, 8, folder.path().string());
        }
        EXPECT_EQ(result.error().text, "cannot save " + target.string() + ": " + expected);
        // The system's code must survive beside the wording, since callers decide by kind and
        // code, not by text.
        EXPECT_EQ(result.error().code, std::error_code(c.err, std::generic_category()));
        // One name is the old target alone; none means that a failed first save leaves the folder
        // empty.
        EXPECT_EQ(names_in(folder.path()).size(), c.existed ? 1u : 0u) << "temporary file left";
        if (c.existed) {
            EXPECT_EQ(read_file(target), "old");
        }
    }
}

TEST(AtomicSave, CreateFailureLeavesNothing) {
    TempFolder folder;
    FaultyFs fs;
    // Fails before any file exists, so neither a temporary file nor a target may appear.
    fs.create_errno = EACCES;
    auto result = save_through(fs, folder.path() / "a.json", "x");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), IoKind::PermissionDenied);
    EXPECT_TRUE(names_in(folder.path()).empty());
}

TEST(AtomicSave, TakesANewNameWhileTemporaryNamesAreTaken) {
    TempFolder folder;
    FaultyFs fs;
    // One collision fewer than the tries allowed: the last try gets through.
    fs.create_exists = temp_name_tries - 1;
    ASSERT_TRUE(save_through(fs, folder.path() / "a.json", "x"));

    // The counter ran down to 0 in the first save and is set anew, now with enough collisions to
    // use up every try.
    fs.create_exists = temp_name_tries;
    auto result = save_through(fs, folder.path() / "a.json", "y");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), IoKind::AlreadyExists);
    EXPECT_EQ(result.error().text, folder.path().string() + ": could not create a temporary file");
    // Giving up on a name must leave the earlier save untouched.
    EXPECT_EQ(read_file(folder.path() / "a.json"), "x");
}

TEST(AtomicSave, WritesEveryByteThroughShortAndInterruptedWrites) {
    TempFolder folder;
    FaultyFs fs;
    // The first call is interrupted and takes nothing; the 1012 bytes then need at least 338
    // writes of up to three bytes.
    fs.write_chunk = 3;
    fs.interrupt_first_write = true;
    // The explicit length 12 keeps the NUL and what follows it; a plain literal would end at
    // "binary".
    const std::string bytes = std::string("binary\0bytes", 12) + std::string(1000, 'z');
    ASSERT_TRUE(save_through(fs, folder.path() / "cert.der", bytes));
    EXPECT_EQ(read_file(folder.path() / "cert.der"), bytes);
}

TEST(AtomicSave, AWriteThatTakesNothingFails) {
    TempFolder folder;
    FaultyFs fs;
    // A loop that took zero for progress would never end, so the save has to fail instead.
    fs.write_nothing = true;
    auto result = save_through(fs, folder.path() / "a.json", "x");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text,
              "cannot save " + (folder.path() / "a.json").string() + ": failed to write whole buffer");
    EXPECT_TRUE(names_in(folder.path()).empty());
}

TEST(AtomicSave, RenameFailuresAreRetriedThenReported) {
    struct Case {
        int err;
        int failures;
        int expected_renames;
        std::string expected;  // empty: the save succeeds
    };
    // Two failures and a success make three renames. A hundred failures outlast the limit: one
    // attempt and seven retries make eight. EXDEV and EBUSY are not retried and stop after one.
    const std::vector<Case> cases = {
        {EACCES, 2, 3, ""},
        {EACCES, 100, 8,
         "the file is locked or read-only (Permission denied (os error 13)); the original file "
         "was not changed"},
        {EXDEV, 100, 1,
         "the temporary file is on a different volume than the destination (Invalid cross-device "
         "link (os error 18)); the original file was not changed"},
        {EBUSY, 100, 1,
         "Device or resource busy (os error 16); the original file was not changed"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path target = folder.path() / "list.json";
        write_file(target, "old");
        FaultyFs fs;
        fs.rename_errno = c.err;
        fs.rename_failures = c.failures;
        auto result = save_through(fs, target, "new");
        EXPECT_EQ(fs.renames, c.expected_renames) << c.err;
        // Holds for success and failure alike: the temporary file is either renamed onto the
        // target or removed.
        EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"list.json"});
        if (c.expected.empty()) {
            EXPECT_TRUE(result);
            EXPECT_EQ(read_file(target), "new");
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().text, "cannot save " + target.string() + ": " + c.expected);
            EXPECT_EQ(read_file(target), "old");
        }
    }
}

TEST(RetryWithBackoff, WaitsDoubleUpToTheCap) {
    std::vector<std::uint64_t> waits;
    int calls = 0;
    // The wait is passed in as a function, so the test records the delays instead of sleeping
    // through them.
    auto result = retry_with_backoff(
        save_first_wait_ms, save_retries,
        [&]() -> SaveResult {
            ++calls;
            return std::unexpected(IoError::from_errno(EPERM));
        },
        [&](std::uint64_t ms) { waits.push_back(ms); });
    EXPECT_FALSE(result);
    EXPECT_EQ(calls, 8);
    // Doubling from 10 reaches 160; the next step, 320, is cut to 200. Seven waits lie between
    // eight calls, and none follows the last.
    EXPECT_EQ(waits, (std::vector<std::uint64_t>{10, 20, 40, 80, 160, 200, 200}));

    waits.clear();
    (void)retry_with_backoff(
        500, 2, [] { return SaveResult(std::unexpected(IoError::from_errno(EACCES))); },
        [&](std::uint64_t ms) { waits.push_back(ms); });
    // The cap applies to the first wait as well: 500 becomes 200.
    EXPECT_EQ(waits, (std::vector<std::uint64_t>{200, 200}));
}

TEST(RetryWithBackoff, StopsAtTheFirstSuccessOrLastingError) {
    int calls = 0;
    std::vector<std::uint64_t> waits;
    const auto record = [&](std::uint64_t ms) { waits.push_back(ms); };
    // ENOENT won't go away by waiting, so the first failure is returned although seven retries
    // were allowed.
    auto lasting = retry_with_backoff(
        10, 7,
        [&]() -> SaveResult {
            ++calls;
            return std::unexpected(IoError::from_errno(ENOENT));
        },
        record);
    EXPECT_FALSE(lasting);
    EXPECT_EQ(calls, 1);

    calls = 0;
    auto recovered = retry_with_backoff(
        10, 7,
        [&]() -> SaveResult {
            // Fails twice and succeeds on the third call, which leaves two waits.
            if (++calls < 3) return std::unexpected(IoError::from_errno(EACCES));
            return {};
        },
        record);
    EXPECT_TRUE(recovered);
    EXPECT_EQ(calls, 3);
    // The list was not cleared after the lasting error, so this also shows that no wait was
    // recorded for it.
    EXPECT_EQ(waits, (std::vector<std::uint64_t>{10, 20}));
}

TEST(IoErrorKinds, OnlyABusyOrRefusedTargetIsRetried) {
    struct Case {
        int err;
        IoKind kind;
        bool retryable;
    };
    // EACCES and EPERM share a kind and are retried; EROFS also refuses writing but has a kind of
    // its own and is not. A full disk and an exhausted quota count as the same failure.
    const std::vector<Case> cases = {
        {ENOENT, IoKind::NotFound, false},        {EACCES, IoKind::PermissionDenied, true},
        {EPERM, IoKind::PermissionDenied, true},  {EROFS, IoKind::ReadOnlyFileSystem, false},
        {EEXIST, IoKind::AlreadyExists, false},   {ENOSPC, IoKind::StorageFull, false},
        {EDQUOT, IoKind::StorageFull, false},     {EXDEV, IoKind::CrossesDevices, false},
        {EINVAL, IoKind::InvalidInput, false},    {EIO, IoKind::Other, false},
    };
    for (const Case& c : cases) {
        const IoError error = IoError::from_errno(c.err);
        EXPECT_EQ(error.kind(), c.kind) << c.err;
        EXPECT_EQ(is_retryable(error), c.retryable) << c.err;
    }
}

TEST(DisplayPath, ShowsBrokenBytesAsReplacementCharacters) {
    EXPECT_EQ(display_path("/data/caf\xC3\xA9"), "/data/caf\xC3\xA9");
    // FF never occurs in UTF-8, and C3 at the end lacks its second byte. Each becomes its own
    // U+FFFD, bytes EF BF BD, while the complete pair C3 A9 above is left alone.
    EXPECT_EQ(display_path("/data/bad\xFF\xC3"), "/data/bad\xEF\xBF\xBD\xEF\xBF\xBD");
}
