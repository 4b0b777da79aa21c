/*
 * Settles what a finished or broken-off run left on disk: the container is told from a file's
 * first bytes and a misleading extension is changed, a path is checked to lie within a folder, and
 * subtitles and unmerged streams are found by name. The functions keep no state between calls. A
 * failed lookup yields the unchanged path, no value or the entries found so far. Both directory
 * searches sort their results, since a directory is listed in no fixed order.
 */
#include "tools/videojob/finished_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "engine/naming/unicode_text.h"
#include "tools/video/job_file_names.h"
#include "tools/video/job_files.h"
#include "tools/videojob/job_arguments.h"

namespace harvel::tools {
namespace {

// An MPEG-TS packet is 188 bytes long and starts with 0x47.
constexpr std::size_t ts_packet = 188;

// Plain char may be signed, and 0xFF would then compare as -1.
unsigned char byte_at(std::string_view head, std::size_t at) { return static_cast<unsigned char>(head[at]); }

std::string file_head(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string head(container_head_bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer sets the stream's fail state, but gcount still tells how much
    // was read.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// A folder entry that is a plain file, not a link to one.
bool is_plain_file(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    // is_regular_file follows links, so a link to a file passes it and needs the second test.
    return entry.is_regular_file(error) && !entry.is_symlink(error);
}

}  // namespace

// Steps over leading ID3 tags, then looks for an ADTS header or for three transport packets in a
// row. No value means neither was found, as with a real MP4.
std::optional<std::string> container_extension(std::string_view head) {
    const std::size_t n = head.size();
    std::size_t p = 0;
    bool tagged = false;
    if (n >= 10) {
        while (p + 10 <= n && head.substr(p, 3) == "ID3") {
            std::size_t size = 0;
            // The tag's size has seven bits in each of four bytes: 00 00 02 01 is 2 * 128 + 1 =
            // 257, so with its ten-byte header the tag takes 267 bytes.
            for (std::size_t i = 6; i < 10; ++i) size = (size << 7) | (byte_at(head, p + i) & 0x7F);
            // This flag announces a footer of ten bytes, which the size leaves out.
            if (byte_at(head, p + 5) & 0x10) size += 10;
            p += 10 + size;
            tagged = true;
            if (p + 10 > n) break;
        }
    }
    // A tag can reach beyond the bytes read, and n - p would then wrap round.
    if (p > n) return std::nullopt;
    // The mask leaves the version and checksum bits free but requires zero layer bits: F1 and F9
    // pass, while FB, an MP3 frame, gives F2 and fails.
    if (n - p > 6 && byte_at(head, p) == 0xFF && (byte_at(head, p + 1) & 0xF6) == 0xF0) return "aac";
    // One 0x47 is just the letter G, so three are required at packet distance, which takes at
    // least 377 bytes.
    if (!tagged && n >= 2 * ts_packet + 1 && byte_at(head, 0) == 0x47 && byte_at(head, ts_packet) == 0x47 &&
        byte_at(head, 2 * ts_packet) == 0x47) {
        return "ts";
    }
    return std::nullopt;
}

// The returned path is where the file now is: "clip.mp4" holding ADTS sound becomes "clip.aac" if
// that name is free, and in each other case the path comes back as given.
std::filesystem::path fix_container(const std::filesystem::path& file) {
    const std::string ext = engine::ascii_lower(file.extension().string());
    if (ext != ".mp4" && ext != ".m4a") return file;
    const auto real = container_extension(file_head(file));
    if (!real) return file;
    const auto free = free_output_name(file.parent_path(), file.stem().string(), *real);
    if (!free) return file;
    // A name taken since it was found free is never replaced.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, free->c_str(), RENAME_NOREPLACE) != 0) return file;
    return *free;
}

std::optional<std::filesystem::path> inside_folder(const std::filesystem::path& file,
                                                   const std::filesystem::path& folder) {
    std::error_code error;
    // Links and ".." are resolved on both sides, so a link in the folder that leads out of it does
    // not count as inside. Both paths must exist.
    const auto real_file = std::filesystem::canonical(file, error);
    if (error) return std::nullopt;
    const auto real_folder = std::filesystem::canonical(folder, error);
    if (error) return std::nullopt;
    // Compared by whole path components, so /a/bc is not inside /a/b.
    const auto [end, _] = std::ranges::mismatch(real_folder, real_file);
    if (end != real_folder.end() || real_file == real_folder) return std::nullopt;
    return real_file;
}

std::vector<std::filesystem::path> subtitle_sidecars(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    // The dot closes the stem: "clip." does not match the start of "clip2.en.srt".
    const std::string prefix = file.stem().string() + ".";
    std::error_code error;
    for (std::filesystem::directory_iterator it(file.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        if (it->path() == file || !is_plain_file(*it)) continue;
        if (is_subtitle_sidecar(it->path(), prefix)) found.push_back(it->path());
    }
    std::ranges::sort(found);
    return found;
}

// Takes the first word and splits it at each plus: "137+140 mp4" gives 137 and 140. Empty pieces
// are dropped.
std::vector<std::string> choice_format_ids(const std::optional<std::string>& choice) {
    if (!choice) return {};
    const std::string_view trimmed = engine::trim_white_space(*choice);
    const std::string_view word = trimmed.substr(0, trimmed.find(' '));
    std::vector<std::string> ids;
    for (std::string_view rest = word;;) {
        const std::size_t plus = rest.find('+');
        if (!rest.substr(0, plus).empty()) ids.emplace_back(rest.substr(0, plus));
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    return ids;
}

// Joins what job_leftovers finds with streams named after the given formats; with no format ids
// the second search adds nothing.
std::vector<std::filesystem::path> merge_leftovers(const ArgumentList& download,
                                                   const std::vector<std::string>& format_ids) {
    const auto place = output_folder_and_stem(download);
    if (!place) return {};
    const auto& [folder, stem] = *place;
    std::vector<std::filesystem::path> found;
    for (const auto& path : job_leftovers(folder, stem, false)) {
        std::error_code error;
        const std::filesystem::directory_entry entry(path, error);
        if (!error && is_plain_file(entry)) found.push_back(path);
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!is_plain_file(*it) || std::ranges::find(found, it->path()) != found.end()) continue;
        const std::string name = it->path().filename().string();
        // The stem byte for byte, as the names here differ by case; the rest folded.
        if (!name.starts_with(stem + ".f")) continue;
        // The two skipped characters are ".f": "clip.f137.mp4" leaves "137.mp4".
        const std::string rest = engine::ascii_lower(std::string_view(name).substr(stem.size() + 2));
        for (const std::string& id : format_ids) {
            // The dot keeps format 13 from claiming a file of format 137.
            const std::string head = engine::ascii_lower(id) + ".";
            if (rest.starts_with(head) && is_media_extension(rest.substr(head.size()))) {
                found.push_back(it->path());
                // One match is enough; a repeated id would otherwise list the file twice.
                break;
            }
        }
    }
    std::ranges::sort(found);
    return found;
}

}  // namespace harvel::tools
