// The theme list, adding a user's theme file to the themes folder, ids
// made from text, and the stamps the look watch compares.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "app/watch/theme_entry_candidate.h"
#include "app/watch/theme_file_names.h"
#include "app/watch/theme_files_watch.h"
#include "i18n/tr.h"
#include "ui/theme/files/schemes.h"
#include "ui/theme/files/theme_file.h"
#include "i18n/private_folders.h"

namespace harvel::ui::theme::themefile {
namespace {

std::string system_error(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::error_code(error, std::generic_category()).message();
}

// Drops the reason for a failure, for callers that only need to know whether there are bytes.
std::optional<std::string> file_bytes(const std::filesystem::path& path) {
    auto bytes = app::read_theme_file(path);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

// Invalid UTF-8 replaced by U+FFFD, as a text editor would show it.
std::string valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(bytes.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes.data(), i, length, c);
        if (c < 0) {
            out += "\xef\xbf\xbd";
        } else {
            out.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

// Falls back to the id when the file can't be read or parsed, or has no "name" string, so a broken
// theme file still appears in the list.
std::string display_name(const std::filesystem::path& file, const std::string& id) {
    const auto text = file_bytes(file);
    if (!text) return id;
    const auto parsed = parse(file, *text);
    if (!parsed || !parsed->document.is_object()) return id;
    const auto name = parsed->document.find("name");
    return name != parsed->document.end() && name->is_string() ? name->get<std::string>() : id;
}

// Ids an added file must not take: theme_file_read returns a built-in before it looks at files,
// list leaves out a "native" file, and a "pywal" file would stand in for pywal's own colours.
bool reserved(std::string_view id) {
    if (id == "pywal" || id == "native") return true;
    return std::ranges::any_of(builtins(), [&](const Theme* theme) { return theme->id == id; });
}

// The empty extension covers a folder theme of that name. symlink_status doesn't follow links, so
// a dangling link counts as taken, and so does a path whose state can't be read for another reason
// than being absent.
bool exists_any_form(const std::filesystem::path& folder, const std::string& id) {
    for (std::string_view extension : {"", ".toml", ".json", ".yaml", ".yml"}) {
        std::error_code error;
        if (std::filesystem::symlink_status(folder / (id + std::string(extension)), error).type() !=
            std::filesystem::file_type::not_found) {
            return true;
        }
    }
    return false;
}

// Writes `bytes` to a file that did not exist; EEXIST when one appeared.
std::expected<void, int> write_new(const std::filesystem::path& target, std::string_view bytes) {
    // O_CREAT with O_EXCL lets the kernel decide whether the name is free, so a file that appears
    // after the caller's check is never overwritten.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from `done`. An interrupted
        // call is repeated; a result of 0 is treated as EIO, as repeating it might never end.
        const auto wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // Saved before close and unlink, either of which may change errno.
            const int error = wrote < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(target.c_str());
            return std::unexpected(error);
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Some file systems report a failed write only on close, so an error here also means the file
    // is incomplete and has to go.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        return std::unexpected(error);
    }
    return {};
}

}  // namespace

// Built-ins come first, then pywal's colours, then the folder's themes by id. An id already in the
// list wins, so a file named like a built-in isn't shown.
std::vector<ThemeListEntry> list(const std::optional<std::filesystem::path>& folder,
                                 const std::optional<std::filesystem::path>& pywal_file) {
    std::vector<ThemeListEntry> entries;
    for (const Theme* theme : builtins()) entries.push_back({theme->id, theme->name, std::nullopt});

    std::vector<app::ThemeCandidate> candidates;
    if (folder) {
        std::error_code error;
        // An error while opening or advancing ends the scan quietly; candidates found up to then
        // are kept.
        for (std::filesystem::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
            if (auto candidate = app::theme_entry_candidate(*it)) candidates.push_back(std::move(*candidate));
        }
        // The path settles equal names, because a directory is read in no fixed order. Of
        // "ocean.json" and "ocean.toml" the first sorts ahead and is listed; the loop below drops
        // the other as a duplicate id.
        std::ranges::sort(candidates, [](const auto& a, const auto& b) {
            if (a.name != b.name) return a.name < b.name;
            return a.file.native() < b.file.native();
        });
    }
    std::error_code error;
    // A theme called "pywal" in the folder takes the place of pywal's colour file, the same
    // preference theme_file_read has.
    const bool folder_has_pywal = std::ranges::any_of(candidates, [](const auto& c) { return c.name == "pywal"; });
    if (pywal_file && !folder_has_pywal && std::filesystem::is_regular_file(*pywal_file, error)) {
        entries.push_back({"pywal", "pywal", *pywal_file});
    }
    for (const auto& candidate : candidates) {
        if (candidate.name == "native") continue;
        if (std::ranges::any_of(entries, [&](const auto& entry) { return entry.id == candidate.name; })) continue;
        entries.push_back({candidate.name, display_name(candidate.file, candidate.name), candidate.file});
    }
    return entries;
}

// Copies the file into the themes folder under a free id and returns that id. The copy keeps the
// original bytes; the repaired UTF-8 serves only for parsing and naming.
std::expected<std::string, std::string> add(const std::filesystem::path& path) {
    const auto folder = themes_folder();
    if (!folder) return std::unexpected(i18n::tr("Harvel has no data folder"));
    const auto stem = theme_stem(path);
    if (!stem) {
        return std::unexpected(i18n::format_named(i18n::tr("{path}: not a theme file (.toml, .json, .yaml, .yml)"),
                                                  {{"path", path.string()}}));
    }
    std::string extension = path.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    const auto bytes = app::read_theme_file(path);
    if (!bytes) return std::unexpected(bytes.error());
    const auto parsed = parse(path, valid_utf8(*bytes));
    if (!parsed) return std::unexpected(parsed.error());

    std::string base = slug(*stem);
    if (extension == ".json" && parsed->document.is_object()) {
        // parse has already turned pywal's colours into a theme, so the text is parsed again to
        // see its original form. Such a file is named after the theme inside it and not after the
        // file; this call returns a discarded value on bad input and doesn't throw.
        const auto document = Document::parse(valid_utf8(*bytes), nullptr, false);
        if (schemes::is_pywal(document)) {
            const auto name = parsed->document.find("name");
            base = slug(name != parsed->document.end() && name->is_string() ? name->get<std::string>() : "");
        }
    }
    if (base.empty()) base = "theme";

    if (auto made = i18n::create_private_folders(*folder); !made)
        return std::unexpected(folder->string() + ": " + made.error().code.message());

    std::error_code error;
    // Tries "ocean", "ocean-2", "ocean-3" and so on until an id is free or already holds this very
    // file.
    for (unsigned number = 1;; ++number) {
        const std::string candidate = number == 1 ? base : base + "-" + std::to_string(number);
        if (reserved(candidate)) continue;
        const auto target = *folder / (candidate + extension);
        // Adding the same file twice returns the existing id and writes nothing. This has to come
        // before exists_any_form, which would call the name taken and lead to a second copy.
        if (std::filesystem::is_regular_file(target, error) && file_bytes(target) == *bytes) return candidate;
        if (exists_any_form(*folder, candidate)) continue;
        if (auto written = write_new(target, *bytes); !written) {
            // Another file took the name since the check above, so the next number is tried.
            if (written.error() == EEXIST) continue;
            return std::unexpected(system_error(target, written.error()));
        }
        // Reads the copy back the way it will later be loaded, which also resolves the parent it
        // inherits, something parse doesn't do. A theme that fails is removed again, so no
        // unusable file stays behind.
        std::optional<ThemeSource> scratch;
        if (auto loaded = theme_file_read(*folder, candidate, 0, scratch); !loaded) {
            std::filesystem::remove(target, error);
            return std::unexpected(loaded.error());
        }
        return candidate;
    }
}

// Makes an id of lower-case letters, digits and "_", with each run of other characters turned into
// one "-". "Deep  Sea (2)" becomes "deep-sea-2". Text without a letter, digit or "_" gives an
// empty string, which the caller has to replace.
std::string slug(std::string_view text) {
    std::string out;
    bool gap = false;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c >= 0 && (u_isalnum(c) || c == '_')) {
            // The "-" is written only once a further letter follows, so an id never starts or ends
            // with one; plain_id refuses a leading "-".
            if (gap && !out.empty()) out += '-';
            gap = false;
            const UChar32 lower = u_tolower(c);
            char buffer[4];
            std::int32_t size = 0;
            UBool failed = false;
            U8_APPEND(buffer, size, 4, lower, failed);
            if (!failed) out.append(buffer, static_cast<std::size_t>(size));
        } else {
            gap = true;
        }
    }
    return out;
}

// Time and size together, so that a change within one tick of the file clock still shows when the
// length differs. Empty if either can't be read.
std::optional<Stamp> file_stamp(const std::filesystem::path& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return Stamp{time, size};
}

}  // namespace harvel::ui::theme::themefile
