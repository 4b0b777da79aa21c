// The previous file is trusted without reading when it is the very file
// this process wrote last (same device, inode, size and time); otherwise it
// must read as a list before it may become a backup. A link that cannot be
// made (a file system without hard links) falls back to a private atomic
// save of the content.

#include "model/store/list_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/data_files.h"
#include "model/secrets/raw_secrets.h"
#include "model/store/detail/whole_file.h"
#include "model/store/kept_file.h"
#include "model/store/list_file.h"
#include "model/store/list_paths.h"

namespace harvel::model::store {

namespace fs = std::filesystem;
using detail::FileIdentity;

namespace {

// What this process knows of the list files it writes.
struct WriterMemory {
    std::mutex lock;
    // Each file as it stood when this process last wrote it, or read it as
    // a list: a file that still stands so is a list.
    std::map<fs::path, FileIdentity> last_written;
    std::set<fs::path> rotation_held;
};

WriterMemory& memory() {
    static WriterMemory* held = new WriterMemory;  // outlives the saver threads at exit
    return *held;
}

std::optional<FileIdentity> last_written(const fs::path& path) {
    WriterMemory& m = memory();
    std::lock_guard guard(m.lock);
    auto found = m.last_written.find(path);
    if (found == m.last_written.end()) return std::nullopt;
    return found->second;
}

void remember_written(const fs::path& path) {
    auto identity = detail::file_identity(path);
    WriterMemory& m = memory();
    std::lock_guard guard(m.lock);
    if (identity) {
        m.last_written[path] = *identity;
    } else {
        m.last_written.erase(path);
    }
}

bool rotation_held(const fs::path& path) {
    WriterMemory& m = memory();
    std::lock_guard guard(m.lock);
    return m.rotation_held.contains(path);
}

// Pauses before every file operation of the atomic save.
class PausingFs final : public i18n::SaveFs {
public:
    PausingFs(i18n::SaveFs& inner, const std::function<void()>& pause) : inner_(inner), pause_(pause) {}

    std::expected<int, i18n::IoError> create_new(const fs::path& path, i18n::FileAccess access) override {
        pause_();
        return inner_.create_new(path, access);
    }
    std::expected<std::size_t, i18n::IoError> write(int handle, std::string_view bytes) override {
        pause_();
        return inner_.write(handle, bytes);
    }
    i18n::SaveResult sync_all(int handle) override {
        pause_();
        return inner_.sync_all(handle);
    }
    void close(int handle) override { inner_.close(handle); }
    i18n::SaveResult rename(const fs::path& from, const fs::path& to) override {
        pause_();
        return inner_.rename(from, to);
    }
    i18n::SaveResult remove_file(const fs::path& path) override { return inner_.remove_file(path); }
    i18n::SaveResult sync_dir(const fs::path& folder) override {
        pause_();
        return inner_.sync_dir(folder);
    }

private:
    i18n::SaveFs& inner_;
    const std::function<void()>& pause_;
};

// Keeps the outcome of flushing the folder after the rename, which the
// atomic save leaves unreported: the list counts as on the disk only once
// its folder's new entry is flushed too.
class FolderFlushCheck final : public i18n::SaveFs {
public:
    explicit FolderFlushCheck(i18n::SaveFs& inner) : inner_(inner) {}

    std::expected<int, i18n::IoError> create_new(const fs::path& path, i18n::FileAccess access) override {
        return inner_.create_new(path, access);
    }
    std::expected<std::size_t, i18n::IoError> write(int handle, std::string_view bytes) override {
        return inner_.write(handle, bytes);
    }
    i18n::SaveResult sync_all(int handle) override { return inner_.sync_all(handle); }
    void close(int handle) override { inner_.close(handle); }
    i18n::SaveResult rename(const fs::path& from, const fs::path& to) override { return inner_.rename(from, to); }
    i18n::SaveResult remove_file(const fs::path& path) override { return inner_.remove_file(path); }
    i18n::SaveResult sync_dir(const fs::path& folder) override {
        flushed = inner_.sync_dir(folder);
        if (!flushed) folder_ = folder;
        return flushed;
    }

    i18n::SaveResult flushed;

    // The failure as the user reads it.
    i18n::IoError failure(const fs::path& path) const {
        return i18n::IoError{flushed.error().code,
                             i18n::format_named(i18n::tr("cannot save {path}: the folder {folder} could not be "
                                                         "flushed to the disk ({error})"),
                                                {{"path", i18n::display_path(path)},
                                                 {"folder", i18n::display_path(folder_)},
                                                 {"error", flushed.error().text}})};
    }

private:
    i18n::SaveFs& inner_;
    fs::path folder_;
};

// One write: the previous file, found once, and the steps over it.
class ListWrite {
public:
    ListWrite(const fs::path& path, const WriteSeams& seams) : path_(path), seams_(seams) {}

    std::expected<void, i18n::IoError> run(const i18n::SaveContent& content) {
        if (path_.has_parent_path()) {
            if (auto made = ipc::create_private_folders(path_.parent_path()); !made) {
                return std::unexpected(made.error());
            }
        }
        auto target = write_target();
        if (!target) return std::unexpected(target.error());
        pause();
        if (previous_is_a_list()) keep_backups();
        auto written = save(*target, content, true);
        if (!written) return written;
        remember_written(path_);
        return {};
    }

private:
    void pause() const {
        if (seams_.pause) seams_.pause();
    }

    // A list file that is a symbolic link (the user keeps the list
    // elsewhere) is written in its target's folder, so that the link stays
    // a link; a link whose target cannot be reached is not replaced.
    std::expected<fs::path, i18n::IoError> write_target() const {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path_, error))) return path_;
        fs::path target = fs::canonical(path_, error);
        if (!error) return target;
        return std::unexpected(i18n::IoError{
            error, i18n::format_named(i18n::tr("cannot save {path}: it is a symbolic link whose target cannot be "
                                               "reached ({error}); the link is left as it is"),
                                      {{"path", i18n::display_path(path_)}, {"error", error.message()}})});
    }

    // `flush_checked`: the folder's flush after the rename must succeed too.
    std::expected<void, i18n::IoError> save(const fs::path& target, const i18n::SaveContent& content,
                                            bool flush_checked = false) {
        i18n::SystemFs system;
        i18n::SaveFs& base = seams_.fs != nullptr ? *seams_.fs : system;
        std::optional<PausingFs> pausing;
        if (seams_.pause) pausing.emplace(base, seams_.pause);
        FolderFlushCheck checked(pausing ? static_cast<i18n::SaveFs&>(*pausing) : base);
        auto saved = i18n::atomic_save(checked, i18n::save_first_wait_ms, i18n::save_retries, target,
                                       i18n::FileAccess::Private, content);
        if (saved && flush_checked && !checked.flushed) return std::unexpected(checked.failure(target));
        return saved;
    }

    bool previous_is_a_list() {
        previous_ = detail::file_identity(path_);
        if (!previous_) return false;
        if (last_written(path_) == previous_) return true;
        if (!previous_content()) return false;
        // The secrets in the file stay as they stand: checking the file must
        // not ask the keychain for any of them.
        secrets::RawSecrets raw;
        return read_list_parts(*content_).has_value();
    }

    const std::string* previous_content() {
        if (!content_) {
            auto read = detail::read_whole_file(path_);
            if (!read) return nullptr;
            content_ = std::move(*read);
        }
        return &*content_;
    }

    void keep_backups() {
        copy_previous_to(last_backup_path(path_));
        pause();
        const fs::path renewed = backup_path(path_, 1);
        const bool exists = fs::exists(fs::symlink_status(renewed));
        if (exists && (rotation_held(path_) || !renewal_due(renewed))) return;
        if (exists) {
            std::error_code ignored;
            fs::rename(renewed, backup_path(path_, 2), ignored);
            pause();
        }
        if (copy_previous_to(renewed)) {
            // A link shares the previous file's time; the renewal is now.
            ::utimensat(AT_FDCWD, renewed.c_str(), nullptr, 0);
        }
        pause();
    }

    bool renewal_due(const fs::path& renewed) {
        struct stat info {};
        if (::stat(renewed.c_str(), &info) != 0) return true;
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::seconds(info.st_mtim.tv_sec) +
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
        const auto now = std::chrono::system_clock::now();
        if (modified > now) return true;
        if (now - modified < backup_renewal_interval) return false;
        if (previous_ && info.st_dev == previous_->device && info.st_ino == previous_->inode) return false;
        auto held = detail::read_whole_file(renewed);
        const std::string* current = previous_content();
        if (!held || current == nullptr) return true;
        return *held != *current;
    }

    // The previous file under `backup`, whole at every moment: linked under a
    // temporary name, then renamed over the backup. Failures are ignored.
    bool copy_previous_to(const fs::path& backup) {
        const fs::path temporary =
            (backup.has_parent_path() ? backup.parent_path() : fs::path(".")) / i18n::temp_file_name(backup.filename().string());
        if (::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            pause();
            const bool renamed = ::rename(temporary.c_str(), backup.c_str()) == 0;
            // A backup that already is the previous file makes the rename
            // do nothing, which leaves the temporary link in place.
            ::unlink(temporary.c_str());
            return renamed;
        }
        const std::string* content = previous_content();
        if (content == nullptr) return false;
        return save(backup, i18n::whole_content(*content)).has_value();
    }

    const fs::path& path_;
    const WriteSeams& seams_;
    std::optional<FileIdentity> previous_;
    std::optional<std::string> content_;
};

}  // namespace

std::expected<void, i18n::IoError> write_list(const fs::path& path, std::string_view bytes) {
    return write_list(path, i18n::whole_content(bytes), WriteSeams{});
}

std::expected<void, i18n::IoError> write_list(const fs::path& path, const i18n::SaveContent& content,
                                              const WriteSeams& seams) {
    forget_kept_file_changed();
    return ListWrite(path, seams).run(content);
}

void hold_backup_rotation(const fs::path& path) {
    WriterMemory& m = memory();
    std::lock_guard guard(m.lock);
    m.rotation_held.insert(path);
}

void remember_read_list(const fs::path& path, const FileIdentity& identity) {
    WriterMemory& m = memory();
    std::lock_guard guard(m.lock);
    m.last_written[path] = identity;
}

}  // namespace harvel::model::store
