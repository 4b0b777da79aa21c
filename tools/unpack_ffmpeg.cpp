/*
 * Unpacks the files of a release zip's "bin" folder into a folder named after the version, and
 * returns the path of the ffmpeg program there. The version text is checked before it becomes a
 * path, then the folder is opened once and the files are created relative to that descriptor.
 * Entries are copied one after another under their bare file names. The first error ends the work
 * and leaves the files already written in place.
 */
#include "tools/unpack_ffmpeg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "extract/safe/beneath.h"
#include "extract/safe/entry_path.h"
#include "extract/single/zip_calls.h"
#include "tools/program_file.h"
#include "i18n/private_folders.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view program_name = "ffmpeg";
constexpr std::uint64_t deepest_entry = 64;


InstallError disk(int code) {
    return InstallError{InstallError::Io{engine::IoError::from_code({code, std::generic_category()})}};
}
InstallError bad(std::string detail) { return InstallError{InstallError::BadRelease{std::move(detail)}}; }

// A version shown in a message: quoted, its quotes, backslashes and
// control characters escaped.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up could be negative and count as control characters;
        // with it, UTF-8 text passes unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u{%x}", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The upper 16 bits of the attributes are a Unix mode just for entries marked as made on Unix. For
// 0xA1FF0000 the shift gives 0xA1FF, octal 120777, which is a link. An entry whose attributes
// can't be read counts as no link.
bool is_unix_link(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (extract::libzip()->zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// `target` must be the path of `name` inside `folder`: the data goes through the descriptor, the
// download mark through the path.
std::expected<void, InstallError> copy_entry(zip_t* archive, zip_uint64_t index, int folder, const std::string& name,
                                             const fs::path& target, std::string_view address) {
    std::unique_ptr<zip_file_t, extract::ZipFileClose> entry(extract::libzip()->zip_fopen_index(archive, index, 0));
    if (!entry) return std::unexpected(bad(extract::libzip()->zip_strerror(archive)));
    // The missing extension marks a program: `ffmpeg` gets 0755, `notes.txt` gets 0644.
    const bool program = !fs::path(name).has_extension();
    const mode_t mode = program ? 0755 : 0644;
    auto file = extract::open_beneath(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (!file) return std::unexpected(disk(file.error()));
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t got = extract::libzip()->zip_fread(entry.get(), buffer, sizeof buffer);
        if (got < 0) return std::unexpected(bad(extract::libzip()->zip_file_strerror(entry.get())));
        if (got == 0) break;
        // write() may take less than it was given: of 65536 bytes it may take 40000, and the next
        // round then writes the other 25536.
        for (zip_int64_t done = 0; done < got;) {
            const ssize_t wrote = ::write(file->get(), buffer + done, static_cast<std::size_t>(got - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) return std::unexpected(disk(errno));
            done += wrote;
        }
    }
    // A file reused from an earlier unpack keeps its old mode otherwise.
    if (::fchmod(file->get(), mode) != 0) return std::unexpected(disk(errno));
    if (program) mark_downloaded_file(target, address);
    return {};
}

}  // namespace

std::expected<fs::path, InstallError> unpack_ffmpeg(const fs::path& archive_path, const fs::path& ffmpeg_folder,
                                                    std::string_view version, std::string_view address) {
    if (!check_version_text(version)) return std::unexpected(bad("version " + quoted(version)));
    // The calls below use the libzip() pointer without asking again, so this must come first.
    if (extract::libzip() == nullptr) return std::unexpected(bad(extract::libzip_missing));
    const fs::path version_folder = ffmpeg_folder / fs::path(version);
    if (auto made = i18n::create_private_folders(version_folder); !made)
        return std::unexpected(disk(made.error().code.value()));
    // O_NOFOLLOW makes the open fail if the version folder is itself a symbolic link.
    const int folder_fd = ::open(version_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_fd < 0) return std::unexpected(disk(errno));
    const extract::OwnedFd folder(folder_fd);

    const int archive_fd = ::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (archive_fd < 0) return std::unexpected(disk(errno));
    int zip_code = 0;
    // On success the archive owns archive_fd and closes it; on failure the descriptor is still the
    // caller's, hence the close below.
    std::unique_ptr<zip_t, extract::ZipClose> archive(extract::libzip()->zip_fdopen(archive_fd, ZIP_RDONLY, &zip_code));
    if (!archive) {
        ::close(archive_fd);
        zip_error_t error;
        extract::libzip()->zip_error_init_with_code(&error, zip_code);
        // The text is copied before zip_error_fini, which may free it.
        std::string message = extract::libzip()->zip_error_strerror(&error);
        extract::libzip()->zip_error_fini(&error);
        return std::unexpected(bad(std::move(message)));
    }

    const zip_int64_t count = extract::libzip()->zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = extract::libzip()->zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
        if (!raw) return std::unexpected(bad(extract::libzip()->zip_strerror(archive.get())));
        const std::string_view name(raw);
        // A link entry's data is the path it points to, so copying it would leave a file with that
        // text.
        if (name.ends_with('/') || is_unix_link(archive.get(), index)) continue;
        const auto path = extract::safe_entry_path(name, deepest_entry);
        // `build/bin/ffmpeg` is copied as `ffmpeg`; `build/doc/a.html` and `build/bin/x/y` are
        // passed over. A path that safe_entry_path turns down is skipped too, without an error.
        if (!path || path->parent_path().filename() != "bin") continue;
        const std::string file_name = path->filename().string();
        auto copied = copy_entry(archive.get(), index, folder.get(), file_name, version_folder / file_name, address);
        if (!copied) return std::unexpected(copied.error());
    }

    const fs::path program = version_folder / program_name;
    std::error_code error;
    // symlink_status doesn't follow links, so a link named ffmpeg is reported as missing, as is a
    // program the archive never held.
    if (!fs::is_regular_file(fs::symlink_status(program, error)))
        return std::unexpected(InstallError{
            InstallError::Missing{InstallError::Missing::Part::program, "ffmpeg", {}}});
    return program;
}

}  // namespace harvel::tools
