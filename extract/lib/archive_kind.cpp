/*
 * Matches the first bytes of a file against known signatures and works out the text and folder
 * names taken from its path. archive_kind fills a buffer from the file and passes it with the
 * lower-cased name to kind_of, which tries the marks in a fixed order. archive_stem never opens
 * the file: it goes by the name alone, so its answer doesn't depend on the kind found.
 */
#include "extract/lib/archive_kind.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "extract/volumes/volume_name.h"
#include "i18n/owned_fd.h"
#include "i18n/text_pieces.h"
#include "engine/naming/unicode_text.h"

namespace harvel::extract {
namespace {

constexpr std::size_t sniff_bytes = 512;
constexpr std::size_t ustar_offset = 257;
constexpr std::string_view ustar_mark = "ustar";

struct Signature {
    std::string_view bytes;
    std::optional<ArchiveKind> kind;  // none: a compressed stream, decided by name
};

using namespace std::string_view_literals;
// In the order they are tried; the first match decides.
constexpr std::array zip_marks{"PK\x03\x04"sv, "PK\x05\x06"sv};
constexpr std::string_view seven_zip_mark = "7z\xBC\xAF\x27\x1C"sv;
// The six bytes that RAR 4 and RAR 5 signatures share.
constexpr std::string_view rar_mark = "Rar!\x1A\x07"sv;
constexpr std::string_view gzip_mark = "\x1F\x8B"sv;
// Split in two because a hex escape takes in every hex digit after it, and the 7 would join \xFD.
// The sv suffix keeps the zero byte at the end in the length.
constexpr std::string_view xz_mark = "\xFD" "7zXZ\x00"sv;

bool ends_with_any(std::string_view name, std::initializer_list<std::string_view> tails) {
    for (auto tail : tails)
        if (name.ends_with(tail)) return true;
    return false;
}

std::optional<ArchiveKind> kind_of(std::string_view head, std::string_view lower_name) {
    for (auto mark : zip_marks)
        if (head.starts_with(mark)) return ArchiveKind::Zip;
    if (head.starts_with(seven_zip_mark)) return ArchiveKind::SevenZip;
    if (head.starts_with(rar_mark)) return ArchiveKind::Rar;
    // The name arrives in lower case, so Backup.TGZ gives TarGz and notes.gz gives Gz.
    if (head.starts_with(gzip_mark))
        return ends_with_any(lower_name, {".tar.gz", ".tgz"}) ? ArchiveKind::TarGz : ArchiveKind::Gz;
    if (head.starts_with(xz_mark))
        return ends_with_any(lower_name, {".tar.xz", ".txz"}) ? ArchiveKind::TarXz : ArchiveKind::Xz;
    // The mark ends at byte 257 + 5 = 262. The size is tested first because substr throws when its
    // offset is past the end.
    if (head.size() >= ustar_offset + ustar_mark.size() && head.substr(ustar_offset, ustar_mark.size()) == ustar_mark)
        return ArchiveKind::Tar;
    return std::nullopt;
}

// Call it straight after the failed call, before anything else can change errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

std::string file_name_text(const std::filesystem::path& path) { return engine::utf8_lossy(path.filename().native()); }

std::expected<std::optional<ArchiveKind>, std::error_code> archive_kind(const std::filesystem::path& path) {
    i18n::OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(last_error());
    std::array<char, sniff_bytes> head{};
    std::size_t filled = 0;
    // One read may return less than was asked for, so it goes on until the buffer is full or the
    // file ends. Only the bytes filled are matched; an empty file has no kind.
    while (filled < head.size()) {
        const ssize_t got = ::read(file.get(), head.data() + filled, head.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return kind_of(std::string_view(head.data(), filled), i18n::ascii_lower(file_name_text(path)));
}

std::string archive_stem(const std::filesystem::path& path) {
    const std::string name = file_name_text(path);
    if (auto volume = parse_volume_name(name)) return volume->base;
    const std::string lower = i18n::ascii_lower(name);
    // Longer endings stand before the short ones they contain: a.tar.gz becomes a, not a.tar. A
    // file named just .zip keeps its name, so the stem isn't empty.
    for (std::string_view tail : {".tar.gz", ".tar.xz", ".tgz", ".txz", ".zip", ".7z", ".rar", ".tar", ".gz", ".xz"}) {
        if (lower.ends_with(tail) && tail.size() < lower.size()) return name.substr(0, name.size() - tail.size());
    }
    return name;
}

}  // namespace harvel::extract
