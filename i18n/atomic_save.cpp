// Every user text of a failed save built in one place, the steps of a save
// over a replaceable file system, and retries while the target is locked.

#include "i18n/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

#include "i18n/tr.h"

namespace harvel::i18n {

namespace {

namespace fs = std::filesystem;

// Saves a file by splitting its path into folder and name, filling and flushing a temporary file
// in that folder, then renaming it over the target. The steps call a SaveFs, which SystemFs
// implements with POSIX calls, so the same sequence can run over a substitute. A failure that ends
// the save returns as an IoError value, its text built by the functions at the top from the step
// that failed. Calls share only the atomic counter behind the temporary names.
IoError error_with_text(std::errc code, std::string text) {
    return IoError{std::make_error_code(code), std::move(text)};
}

// ---- Texts the user sees. All of them are built here and nowhere else, so
// that they pass through the text lookup in one place.

std::string unchanged_suffix(bool existed) {
    // The text brings its own semicolon, so a template can end in {suffix} and still read well
    // when this is empty.
    return existed ? tr("; the original file was not changed") : std::string();
}

// The template is looked up before its placeholders are filled, so paths and error texts never
// become part of the lookup key.
std::string cannot_save(std::string_view english, const fs::path& path, const fs::path& folder,
                        const IoError& error, bool existed) {
    const std::string path_text = display_path(path);
    const std::string folder_text = display_path(folder);
    const std::string suffix = unchanged_suffix(existed);
    return format_named(tr(english), {{"path", path_text},
                                      {"folder", folder_text},
                                      {"error", error.text},
                                      {"suffix", suffix}});
}

// Creating, writing or flushing the temporary file failed.
IoError save_error_text(const IoError& error, const fs::path& path, const fs::path& folder,
                        bool existed) {
    // Stays in use for each kind without a case of its own below.
    std::string_view english = "cannot save {path}: {error}{suffix}";
    switch (error.kind()) {
        case IoKind::NotFound:
            english = "cannot save {path}: the folder {folder} does not exist ({error}){suffix}";
            break;
        case IoKind::PermissionDenied:
        case IoKind::ReadOnlyFileSystem:
            english = "cannot save {path}: the folder {folder} is not writable ({error}){suffix}";
            break;
        case IoKind::AlreadyExists: english = "cannot save {path}: the file already exists{suffix}"; break;
        case IoKind::StorageFull: english = "cannot save {path}: the disk is full ({error}){suffix}"; break;
        default: break;
    }
    // The error code passes through unchanged, so a caller can still tell the cause after the text
    // is replaced.
    return IoError{error.code, cannot_save(english, path, folder, error, existed)};
}

// The rename over the target failed after its retries.
IoError replace_error_text(const IoError& error, const fs::path& path, bool existed) {
    std::string_view english = "cannot save {path}: {error}{suffix}";
    switch (error.kind()) {
        case IoKind::CrossesDevices:
            english =
                "cannot save {path}: the temporary file is on a different volume than the "
                "destination ({error}){suffix}";
            break;
        case IoKind::PermissionDenied:
            english = "cannot save {path}: the file is locked or read-only ({error}){suffix}";
            break;
        default: break;
    }
    // The folder is left empty because no template in this function names {folder}.
    return IoError{error.code, cannot_save(english, path, {}, error, existed)};
}

IoError no_temp_name_text(const fs::path& folder) {
    return error_with_text(std::errc::file_exists,
                           format_named(tr("{folder}: could not create a temporary file"),
                                        {{"folder", display_path(folder)}}));
}

IoError not_a_file_path_text(const fs::path& path) {
    return error_with_text(std::errc::invalid_argument,
                           format_named(tr("{path}: not a file path"), {{"path", display_path(path)}}));
}

// Ends up as the {error} part of the sentence save_error_text builds around it.
IoError write_zero_text() {
    return error_with_text(std::errc::io_error, tr("failed to write whole buffer"));
}

// ---- The steps of a save.

struct Target {
    fs::path folder;
    std::string name;
};

// "notes.txt" gives folder "." and name "notes.txt". A path ending in a slash has an empty file
// name and is refused, as are "." and "..".
std::expected<Target, IoError> split_target(const fs::path& path) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") {
        return std::unexpected(not_a_file_path_text(path));
    }
    fs::path folder = path.parent_path();
    // An empty path cannot be opened, and sync_dir later opens this folder.
    if (folder.empty()) folder = ".";
    return Target{std::move(folder), name.native()};
}

// A write may take only part of what it is given: if 4 of 10 bytes go through, the loop offers the
// remaining 6. Empty input makes no write call and succeeds.
SaveResult write_all(SaveFs& fs, int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        auto written = fs.write(handle, bytes);
        if (!written) {
            // The interrupted call wrote nothing, so the same bytes are offered again.
            if (written.error().code == std::errc::interrupted) continue;
            return std::unexpected(written.error());
        }
        // Without this a write that makes no progress would loop forever.
        if (*written == 0) return std::unexpected(write_zero_text());
        // Removing more than the view holds is undefined, so a count above its size is cut down.
        bytes.remove_prefix(std::min(*written, bytes.size()));
    }
    return {};
}

// A complete, flushed and closed temporary file beside the target.
std::expected<fs::path, IoError> create_temp_file(SaveFs& fs, const Target& target,
                                                  const fs::path& path, bool existed,
                                                  FileAccess access, const SaveContent& content) {
    for (int attempt = 0; attempt < temp_name_tries; ++attempt) {
        fs::path temp = target.folder / temp_file_name(target.name);
        auto handle = fs.create_new(temp, access);
        if (!handle) {
            // The next round gets a new name, because temp_file_name advances its counter on each
            // call. Other errors would not be cured by a new name and end the save.
            if (handle.error().kind() == IoKind::AlreadyExists) continue;
            return std::unexpected(save_error_text(handle.error(), path, target.folder, existed));
        }
        // The part writer refers to this round's handle, so the content must not keep it for use
        // after returning.
        SaveResult done =
            content([&fs, &handle](std::string_view part) { return write_all(fs, *handle, part); });
        // The data must reach the disk before the rename; otherwise a crash could leave the
        // target's name on a file with missing content.
        if (done) done = fs.sync_all(*handle);
        // Runs after success and failure alike, so neither path leaks the handle.
        fs.close(*handle);
        if (!done) {
            (void)fs.remove_file(temp);
            return std::unexpected(save_error_text(done.error(), path, target.folder, existed));
        }
        return temp;
    }
    return std::unexpected(no_temp_name_text(target.folder));
}

// lstat looks at the link itself, so a dangling link counts as existing. The answer only chooses
// the wording of error messages, not whether the save goes on.
bool exists_without_following(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Keeps names apart within this process; the process id in the name separates processes.
std::atomic<std::uint64_t> temp_name_counter{0};

}  // namespace



std::expected<int, IoError> SystemFs::create_new(const fs::path& path, FileAccess access) {
    const mode_t mode = access == FileAccess::Private ? 0600 : 0644;
    // O_CREAT with O_EXCL makes the check and the creation one step, so an existing entry is never
    // opened or cut short. O_CLOEXEC closes the handle in programs this process starts.
    const int handle =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (handle < 0) return std::unexpected(IoError::from_errno(errno));
    return handle;
}

std::expected<std::size_t, IoError> SystemFs::write(int handle, std::string_view bytes) {
    const ssize_t written = ::write(handle, bytes.data(), bytes.size());
    if (written < 0) return std::unexpected(IoError::from_errno(errno));
    return static_cast<std::size_t>(written);
}

SaveResult SystemFs::sync_all(int handle) {
    if (::fsync(handle) != 0) return std::unexpected(IoError::from_errno(errno));
    return {};
}

void SystemFs::close(int handle) { ::close(handle); }

SaveResult SystemFs::rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(IoError::from_errno(errno));
    return {};
}

SaveResult SystemFs::remove_file(const fs::path& path) {
    if (::unlink(path.c_str()) != 0) return std::unexpected(IoError::from_errno(errno));
    return {};
}

// A rename changes the folder's entries, so the folder itself needs a flush after the file's own.
SaveResult SystemFs::sync_dir(const fs::path& folder) {
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return std::unexpected(IoError::from_errno(errno));
    const bool synced = ::fsync(handle) == 0;
    // Taken before close, which may overwrite errno.
    const int err = errno;
    ::close(handle);
    if (!synced) return std::unexpected(IoError::from_errno(err));
    return {};
}

SaveResult atomic_write(const fs::path& path, std::string_view bytes) {
    return atomic_write_with(FileAccess::Shared, path, bytes);
}

SaveResult atomic_write_with(FileAccess access, const fs::path& path, std::string_view bytes) {
    SystemFs system;
    return atomic_save(system, save_first_wait_ms, save_retries, path, access, bytes);
}

SaveResult atomic_save(SaveFs& fs, std::uint64_t first_wait_ms, std::uint32_t retries,
                       const fs::path& path, FileAccess access, std::string_view bytes) {
    return atomic_save(fs, first_wait_ms, retries, path, access, whole_content(bytes));
}

SaveResult atomic_save(SaveFs& fs, std::uint64_t first_wait_ms, std::uint32_t retries,
                       const fs::path& path, FileAccess access, const SaveContent& content) {
    // The target is never resolved through a symbolic link: the rename
    // replaces a link at the path itself, so a planted link cannot redirect
    // the write elsewhere.
    auto target = split_target(path);
    if (!target) return std::unexpected(target.error());
    // Has to be asked before the rename, which puts a file at the path in any case.
    const bool existed = exists_without_following(path);

    auto temp = create_temp_file(fs, *target, path, existed, access, content);
    if (!temp) return std::unexpected(temp.error());

    // Only the rename is repeated; the temporary file is already complete and is not written
    // again.
    SaveResult renamed =
        retry_with_backoff(first_wait_ms, retries, [&] { return fs.rename(*temp, path); });
    if (!renamed) {
        (void)fs.remove_file(*temp);
        return std::unexpected(replace_error_text(renamed.error(), path, existed));
    }
    // The new entry is in place either way; a folder that cannot be flushed
    // only makes it less certain to survive a power cut.
    (void)fs.sync_dir(target->folder);
    return {};
}

void sleep_ms(std::uint64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The operation runs at least once and at most retries + 1 times. With the defaults of 10 ms and 7
// retries the waits are 10, 20, 40, 80, 160, 200 and 200 ms, so the calling thread sleeps about
// 710 ms before the last failure is returned.
SaveResult retry_with_backoff(std::uint64_t first_wait_ms, std::uint32_t retries,
                              const std::function<SaveResult()>& operation,
                              const std::function<void(std::uint64_t)>& sleep) {
    std::uint64_t wait = std::min(first_wait_ms, retry_wait_cap_ms);
    for (;;) {
        SaveResult result = operation();
        if (result || !is_retryable(result.error()) || retries == 0) return result;
        --retries;
        if (wait > 0) sleep(wait);
        // The cap also keeps the doubling from overflowing. A first wait of 0 stays 0, so such
        // retries follow without sleeping.
        wait = std::min(wait * 2, retry_wait_cap_ms);
    }
}

// A lasting refusal has the same kind as a passing one, so it too is reported only after all
// retries.
bool is_retryable(const IoError& error) { return error.kind() == IoKind::PermissionDenied; }

std::string temp_file_name(std::string_view file_name) {
    // Relaxed order is enough: the values must differ, but they order no other memory.
    const std::uint64_t counter = temp_name_counter.fetch_add(1, std::memory_order_relaxed);
    const std::string tail =
        "." + std::to_string(::getpid()) + "-" + std::to_string(counter) + ".weft_tmp";
    // NAME_MAX is in bytes; the leading dot and the tail come off it.
    const std::size_t budget = NAME_MAX - 1 - tail.size();
    // The ICU macro indexes with 32-bit signed integers, so longer input is cut to that range.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(file_name.size(), INT32_MAX));
    std::int32_t kept = 0;
    // With pid 1234 and counter 5 the tail takes 16 bytes, and a NAME_MAX of 255 leaves 238. Of 64
    // four-byte characters, 59 fit in 236 bytes; the next would reach 240 and ends the loop.
    for (std::size_t chars = 0; kept < length && chars < temp_name_kept_chars; ++chars) {
        std::int32_t next = kept;
        UChar32 ignored;
        U8_NEXT(file_name.data(), next, length, ignored);
        // Tested before kept moves, so the cut falls between characters, never inside one.
        if (static_cast<std::size_t>(next) > budget) break;
        kept = next;
    }
    return "." + std::string(file_name.substr(0, static_cast<std::size_t>(kept))) + tail;
}

// The result is for reading only: differing invalid bytes become the same mark, so it may not lead
// back to the file.
std::string display_path(const fs::path& path) {
    const std::string& bytes = path.native();
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX));
    std::string text;
    text.reserve(bytes.size());
    for (std::int32_t at = 0; at < length;) {
        const std::int32_t start = at;
        UChar32 c;
        U8_NEXT(bytes.data(), at, length, c);
        // U8_NEXT reports an ill-formed sequence as a negative value but still moves forward, so
        // the loop ends.
        if (c < 0) {
            text += "\xEF\xBF\xBD";
        } else {
            text.append(bytes, static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
        }
    }
    return text;
}

}  // namespace harvel::i18n
