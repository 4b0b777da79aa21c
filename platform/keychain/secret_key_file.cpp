/*
 * Reads the user's 32-byte key from disk and makes one from random bytes when there is none.
 * load_or_create() tries load(), turns to create() only when nothing stands at the path, and then
 * loads again, so the key it returns is the one on disk, whichever process wrote it. create()
 * writes to a temporary file in the same folder and moves it into place without replacing, so a
 * reader never meets half a key.
 */
#include "platform/keychain/secret_key_file.h"
#include "i18n/owned_fd.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <openssl/crypto.h>

#include "i18n/atomic_save.h"
#include "i18n/random_bytes.h"

namespace harvel::platform::secrets {

namespace {

constexpr mode_t private_folder_mode = 0700;
constexpr mode_t private_file_mode = 0600;

std::string failure(const std::filesystem::path& path, std::string_view what) {
    return "the key file " + i18n::display_path(path) + " " + std::string(what);
}

std::string system_failure(const std::filesystem::path& path, std::string_view what, int error) {
    return failure(path, what) + ": " + std::strerror(error);
}

using Descriptor = i18n::OwnedFd;

// Loops because write() may take only part of the bytes, or be interrupted before taking any.
// After false, errno is still that of the failed write, and create() puts it in its message.
bool write_all(int fd, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Puts the new file in place only where none stands yet; a file system
// without the no-replace rename gets a hard link, which never replaces.
int place_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two say that the no-replace rename itself is not supported. Any other error,
    // EEXIST above all, is the answer and goes back to create().
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The key has two names for a moment; removing the temporary one leaves the file under the
    // other.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

std::expected<SecretKeyFile, std::string> SecretKeyFile::of_user() {
    std::filesystem::path config;
    // A relative or empty value counts as unset: the key's place would otherwise depend on the
    // working directory, and secrets sealed from one folder could not be opened from another.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        config = std::filesystem::path(home) / ".config";
    } else {
        return std::unexpected(std::string("no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)"));
    }
    return SecretKeyFile(config / "harvel" / "secret.key");
}

std::expected<SecretKey, std::string> SecretKeyFile::load() const {
    // Non-blocking, so that a pipe put in the key's place can't hold us.
    const Descriptor fd(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::unexpected(failure(path_, "is missing"));
        if (errno == ELOOP) return std::unexpected(failure(path_, "is a symbolic link"));
        return std::unexpected(system_failure(path_, "can't be opened", errno));
    }
    // The checks ask the open descriptor, not the path, so the file checked is the file read even
    // if the path is replaced in between.
    struct stat facts {};
    if (::fstat(fd.get(), &facts) != 0) return std::unexpected(system_failure(path_, "can't be read", errno));
    if (!S_ISREG(facts.st_mode)) return std::unexpected(failure(path_, "is not a plain file"));
    if (facts.st_uid != ::geteuid()) return std::unexpected(failure(path_, "belongs to another user"));
    // 077 covers the bits of the group and of others: 0600 leaves 0 and passes, 0640 leaves 040
    // and is refused.
    if ((facts.st_mode & 077) != 0) return std::unexpected(failure(path_, "is open to other users"));
    if (facts.st_size != static_cast<off_t>(secret_key_size)) {
        return std::unexpected(failure(path_, "does not hold a key"));
    }
    SecretKey key{};
    std::size_t have = 0;
    while (have < key.size()) {
        const ssize_t got = ::read(fd.get(), key.data() + have, key.size() - have);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file became shorter after fstat() gave its size. The part already read is
        // wiped before the error goes back.
        if (got <= 0) {
            OPENSSL_cleanse(key.data(), key.size());
            return std::unexpected(failure(path_, "can't be read"));
        }
        have += static_cast<std::size_t>(got);
    }
    return key;
}

std::expected<void, std::string> SecretKeyFile::create() const {
    const std::filesystem::path folder = path_.parent_path();
    std::error_code ignored;
    // A failure here shows up in the mkdir() below, which can't work without the parent. The last
    // folder is made apart from the others to give it mode 0700; one that exists keeps its mode.
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), private_folder_mode) != 0 && errno != EEXIST) {
        return std::unexpected(system_failure(path_, "has no folder", errno));
    }
    SecretKey key{};
    if (auto random = i18n::random_bytes(key.data(), key.size()); !random) return random;

    // It has to be in the key's own folder, since neither a rename nor a hard link can cross file
    // systems.
    const std::filesystem::path temporary = folder / i18n::temp_file_name(path_.filename().native());
    const Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               private_file_mode));
    if (fd.get() < 0) {
        OPENSSL_cleanse(key.data(), key.size());
        return std::unexpected(system_failure(path_, "can't be made", errno));
    }
    // Synced before the file gets its final name, so that a crash can't leave that name on an
    // empty or partial key.
    const bool written = write_all(fd.get(), key.data(), key.size()) && ::fsync(fd.get()) == 0;
    OPENSSL_cleanse(key.data(), key.size());
    if (!written) {
        // Saved first, because unlink() may change errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(system_failure(path_, "can't be written", error));
    }
    const int placed = place_without_replacing(temporary, path_);
    if (placed != 0) {
        ::unlink(temporary.c_str());
        // Another process put its key in place first: that one is used.
        if (placed != EEXIST) return std::unexpected(system_failure(path_, "can't be put in place", placed));
    }
    // Syncing the folder makes the new name itself last through a power cut. It is a best effort:
    // the key is already in place and usable.
    const Descriptor folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_fd.get() >= 0) ::fsync(folder_fd.get());
    return {};
}

std::expected<SecretKey, std::string> SecretKeyFile::load_or_create() const {
    auto key = load();
    if (key) return key;
    // Another maker may have put its key in place since the read.
    if (::access(path_.c_str(), F_OK) == 0) return load();
    // With EACCES, say, a key may well be there but out of reach, so the first load's error goes
    // back and no new key is made.
    if (errno != ENOENT) return key;
    // A symbolic link to nowhere also looks missing to access(): the
    // no-replace placement refuses it, and load() then names it.
    if (auto made = create(); !made) return std::unexpected(std::move(made.error()));
    // Read back rather than returned by create(): if another process was first, this gives its
    // key, checked like any other.
    return load();
}

}  // namespace harvel::platform::secrets
