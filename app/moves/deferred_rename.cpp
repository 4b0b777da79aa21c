/*
 * Renames a finished download to the name the user typed, never replacing another file.
 * plan_rename checks the text, keeps the file's extension and claims a free target;
 * rename_finished_file carries the plan out and moves on to numbered names if the target was taken
 * meanwhile; rename_companions then brings files with the same stem along. A claim must be held
 * until its rename has been tried. Names are checked again after each change, so that the result
 * stays a single name in the same folder.
 */
#include "app/moves/deferred_rename.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "extract/volumes/volume_name.h"
#include "engine/naming/sanitize.h"
#include "engine/state/sidecar_paths.h"
#include "engine/transfer/finish.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// Counted in UTF-16 units, not bytes or characters.
constexpr std::size_t longest_name_units = 200;
// The highest number tried in "name (n)", both when planning and when a planned target turns out
// to be taken.
constexpr int numbered_names = 9999;
constexpr int case_hops = 16;
// Written in lower case because split_name compares them with a lowered name.
constexpr std::array<std::string_view, 7> compound_extensions{".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst",
                                                              ".tar.lz4", ".tar.lz",  ".tar.br"};
constexpr std::string_view forbidden = "<>:\"/\\|?*";

// Format characters (Unicode 15, category Cf) as ranges.
constexpr std::array<std::pair<char32_t, char32_t>, 19> format_characters{{
    {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F},
    {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x180E, 0x180E}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x2064}, {0x2066, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
}};
// Checked apart from the table above, as one more range of invisible characters.
constexpr std::pair<char32_t, char32_t> tag_characters{0xE0001, 0xE007F};

i18n::IoError own_error(std::errc code, std::string text) { return {std::make_error_code(code), std::move(text)}; }

// Strips ASCII white space only. The result is a view into the caller's text.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    return text.substr(first, last - first + 1);
}

std::string without_trailing_dots_and_spaces(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

// The code points of UTF-8 text; an invalid byte stands for itself.
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells how many bytes follow: 0xC3 0xA9 has one, since 0xC3 >> 5 is 6. A
        // stray continuation byte gives -1.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the text is taken byte by byte as well, so text[at + i]
        // below stays in range.
        if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
            points.push_back(lead);
            ++at;
            continue;
        }
        // The mask drops the length bits of the lead byte. For 0xC3 0xA9 it leaves 3, and (3 << 6)
        // | 0x29 gives U+00E9.
        char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        points.push_back(point);
        at += static_cast<std::size_t>(extra) + 1;
    }
    return points;
}

bool is_control_or_format(char32_t point) {
    // Also catches invalid bytes 0x80 to 0x9F, which code_points passes on as they are, so such
    // names are refused.
    if (point <= 0x1F || (point >= 0x7F && point <= 0x9F)) return true;
    if (point >= tag_characters.first && point <= tag_characters.second) return true;
    return std::any_of(format_characters.begin(), format_characters.end(),
                       [point](const auto& range) { return point >= range.first && point <= range.second; });
}

// A path counts as taken when something is there or when its part file is, so a download still
// being written keeps its name. symlink_status doesn't follow links, so a dangling link counts
// too.
bool taken(const fs::path& path) {
    std::error_code error;
    const auto here = fs::symlink_status(path, error).type();
    if (here != fs::file_type::not_found && here != fs::file_type::none) return true;
    // Here a failed check counts as taken, while a failed check of the path itself only leads on
    // to this one.
    return fs::symlink_status(engine::part_path(path), error).type() != fs::file_type::not_found;
}

std::string numbered(const std::string& stem, int n, const std::string& extension) {
    return stem + " (" + std::to_string(n) + ")" + extension;
}

std::pair<std::string, std::string> parts_for(const std::string& name, bool is_folder) {
    // A folder's dots are no extension: "v1.2" becomes "v1.2 (1)", not "v1 (1).2".
    return is_folder ? std::pair{name, std::string{}} : split_name(name);
}

}  // namespace

std::string_view name_problem_text(NameProblem problem) {
    switch (problem) {
    case NameProblem::EndsWithDot:
        return "A file name cannot end with a dot";
    case NameProblem::TooLong:
        return "The name is too long";
    case NameProblem::BadCharacter:
        return "This character is not allowed in a file name";
    case NameProblem::Reserved:
        return "This name is reserved by Windows";
    }
    return {};
}

// Gives the trimmed name, the first problem found, or monostate for blank text, which is neither a
// name nor a problem to report.
NameCheck check_new_name(std::string_view typed) {
    const std::string_view name = trim(typed);
    if (name.empty()) return std::monostate{};
    if (name == "." || name == ".." || name.ends_with('.')) return NameProblem::EndsWithDot;
    const auto points = code_points(name);
    std::size_t units = 0;
    // A code point above U+FFFF takes a surrogate pair, so 100 emoji of one code point each make
    // 200 units and fit, while 101 make 202 and do not.
    for (char32_t point : points) units += point > 0xFFFF ? 2 : 1;
    if (units > longest_name_units) return NameProblem::TooLong;
    if (std::any_of(points.begin(), points.end(), is_control_or_format) ||
        name.find_first_of(forbidden) != std::string_view::npos) {
        return NameProblem::BadCharacter;
    }
    if (engine::is_reserved_device_name(name)) return NameProblem::Reserved;
    // Callers join the accepted name to a folder, so it must be exactly one path component.
    if (!is_plain_name(name)) return NameProblem::BadCharacter;
    return std::string(name);
}

// Splits a name so that stem and extension joined give it back unchanged. The order matters:
// volume names and compound endings come before the plain last dot, so that "data.tar.gz" isn't
// cut at ".gz" alone.
std::pair<std::string, std::string> split_name(std::string_view name) {
    if (auto volume = extract::parse_volume_name(name); volume && !volume->base.empty() && volume->base != ".") {
        // The extension is cut from the name itself by the length of the base, which keeps its
        // original case.
        return {volume->base, std::string(name.substr(volume->base.size()))};
    }
    const std::string lowered = i18n::ascii_lower(name);
    for (const std::string_view ending : compound_extensions) {
        if (lowered.size() > ending.size() && lowered.ends_with(ending)) {
            const std::string stem(name.substr(0, name.size() - ending.size()));
            // A stem of "." is refused, so "..tar.gz" goes on to the last dot and splits into
            // "..tar" and ".gz".
            if (stem != ".") return {stem, std::string(name.substr(stem.size()))};
        }
    }
    const auto dot = name.rfind('.');
    // A leading or final dot starts no extension: ".profile" and "name." are all stem.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

bool is_plain_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length is given because the set includes a NUL, at which a plain literal would end.
    if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) return false;
    const fs::path path(name);
    return std::distance(path.begin(), path.end()) == 1 && path.filename() == path;
}

bool stays_in_folder(const fs::path& folder, const fs::path& target) {
    // Compares the paths as written, without asking the disk. The callers here take folder from
    // parent_path(), so both sides have the same form.
    return target.parent_path() == folder && is_plain_name(target.filename().string());
}

// Both paths must exist, as canonical fails otherwise and the answer is then false. Links are
// resolved, so two spellings of one file can match.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const fs::path left = fs::canonical(a, error);
    if (error) return false;
    const fs::path right = fs::canonical(b, error);
    return !error && left == right;
}

// Gives no plan for a refused or blank name, a name that ends up unchanged, or when no free target
// can be claimed. The caller can't tell these apart.
std::optional<PlannedRename> plan_rename(const fs::path& current, std::string_view typed, bool is_folder) {
    const NameCheck check = check_new_name(typed);
    const auto* accepted = std::get_if<std::string>(&check);
    if (!accepted) return std::nullopt;
    const fs::path folder = current.parent_path();
    const std::string current_name = current.filename().string();
    if (folder.empty() || current_name.empty()) return std::nullopt;

    std::string candidate = *accepted;
    if (!is_folder) {
        const auto [stem, extension] = split_name(current_name);
        std::string base = *accepted;
        // An extension typed along is removed, whatever its case, and the file's own put back. For
        // "clip.mp4", both "Talk" and "Talk.MP4" give "Talk.mp4", while "Talk.mkv" gives
        // "Talk.mkv.mp4".
        if (!extension.empty() && extension.size() < accepted->size() &&
            i18n::ascii_lower(*accepted).ends_with(i18n::ascii_lower(extension))) {
            base = without_trailing_dots_and_spaces(accepted->substr(0, accepted->size() - extension.size()));
            // Typing "..mp4" would leave nothing once the dot is stripped, so the whole typed text
            // becomes the stem.
            if (base.empty()) base = *accepted;
        }
        candidate = base + extension;
    }
    const auto fitted = engine::sanitize_file_name_in(folder, candidate);
    if (!fitted) return std::nullopt;
    // Fitting the name to the folder may change it, so trailing dots, plainness and equality with
    // the current name are judged on the result.
    candidate = without_trailing_dots_and_spaces(*fitted);
    if (!is_plain_name(candidate) || candidate == current_name) return std::nullopt;
    const fs::path target = folder / candidate;
    if (!stays_in_folder(folder, target)) return std::nullopt;
    // The target is the file itself under another spelling, as with a change of case on a volume
    // that ignores case. It would count as taken below, so it is planned without a claim.
    if (same_file(target, current)) return PlannedRename{target, std::nullopt};
    if (!taken(target)) {
        if (auto claim = engine::claim_destination(target)) return PlannedRename{target, std::move(claim)};
    }
    const auto [stem, extension] = parts_for(candidate, is_folder);
    // Also reached when the target looked free but could not be claimed. "Talk.mp4" goes on to
    // "Talk (1).mp4", then "Talk (2).mp4".
    for (int n = 1; n <= numbered_names; ++n) {
        const auto name = engine::sanitize_file_name_in(folder, numbered(stem, n, extension));
        if (!name || !is_plain_name(*name) || !stays_in_folder(folder, folder / *name)) return std::nullopt;
        const fs::path numbered_target = folder / *name;
        if (taken(numbered_target)) continue;
        // A failed claim moves on to the next number, just like a taken name.
        if (auto claim = engine::claim_destination(numbered_target)) return PlannedRename{numbered_target, std::move(claim)};
    }
    return std::nullopt;
}

std::expected<void, i18n::IoError> rename_in_place(const fs::path& from, const fs::path& to) {
    const fs::path folder = from.parent_path();
    if (folder.empty()) return std::unexpected(own_error(std::errc::invalid_argument, "missing parent folder"));
    if (!stays_in_folder(folder, to)) {
        return std::unexpected(
            own_error(std::errc::invalid_argument, "target must be a single name in the same folder"));
    }
    if (from == to) return {};
    using engine::RenameMode;
    const bool case_only = i18n::ascii_lower(from.filename().string()) == i18n::ascii_lower(to.filename().string());
    // The detour below is needed only when both spellings reach one file. On a volume that tells
    // case apart, a missing target makes same_file false and one rename is enough.
    if (!case_only || !same_file(from, to)) return engine::rename_with_retry(from, to, RenameMode::NoReplace);

    // The volume ignores case, so the target "exists": hop through a free name.
    if (auto direct = engine::rename_with_retry(from, to, RenameMode::NoReplace)) return direct;
    for (int i = 0; i < case_hops; ++i) {
        // The process id keeps two running processes from choosing the same hop name, and the
        // index steps past leftovers.
        const fs::path hop =
            folder / (".qrv-rename-" + std::to_string(::getpid()) + "-" + std::to_string(i) + ".tmp");
        std::error_code error;
        if (fs::symlink_status(hop, error).type() != fs::file_type::not_found) continue;
        if (!engine::rename_with_retry(from, hop, RenameMode::NoReplace)) continue;
        auto second = engine::rename_with_retry(hop, to, RenameMode::NoReplace);
        if (second) return {};
        // The file now sits under the hop name, so it is put back before the failure is reported.
        auto back = engine::rename_with_retry(hop, from, RenameMode::NoReplace);
        if (back) return std::unexpected(second.error());
        // Putting it back failed too. The code stays that of the second rename, and the text names
        // the hop path so that the user can find the file.
        return std::unexpected(i18n::IoError{
            second.error().code,
            i18n::format_named(i18n::tr("{error} (left as {path}: {rollback_error})"),
                               {{"error", second.error().text},
                                {"path", hop.string()},
                                {"rollback_error", back.error().text}})});
    }
    // With the code file_exists, rename_finished_file goes on to numbered names.
    return std::unexpected(
        own_error(std::errc::file_exists, "could not allocate temporary hop for case-only rename"));
}

std::expected<fs::path, i18n::IoError> rename_finished_file(const fs::path& current, PlannedRename plan,
                                                            bool is_folder) {
    auto renamed = rename_in_place(current, plan.target);
    // Released only after the rename was tried, so the name stays claimed up to that point, and
    // before the search for another one.
    plan.claim.reset();
    if (renamed) return plan.target;
    // Only a target that already exists is worth another name; other errors would come back for
    // each number.
    if (renamed.error().code != std::errc::file_exists) return std::unexpected(renamed.error());
    const fs::path folder = current.parent_path();
    if (folder.empty()) return std::unexpected(own_error(std::errc::invalid_argument, "missing parent folder"));
    // Numbers are added to the planned name, so a plan for "Talk (1).mp4" goes on with "Talk (1)
    // (1).mp4".
    const auto [stem, extension] = parts_for(plan.target.filename().string(), is_folder);
    for (int n = 1; n <= numbered_names; ++n) {
        const auto name = engine::sanitize_file_name_in(folder, numbered(stem, n, extension));
        if (!name) continue;
        const fs::path target = folder / *name;
        if (taken(target)) continue;
        // Lives to the end of this pass, so it covers the rename below.
        auto claim = engine::claim_destination(target);
        if (!claim) continue;
        auto moved = rename_in_place(current, target);
        if (moved) return target;
        if (moved.error().code != std::errc::file_exists) return std::unexpected(moved.error());
    }
    return std::unexpected(own_error(std::errc::file_exists, "no free numbered destination"));
}

// Returns the companions in the order given, each with its new path or, if it was skipped or could
// not be renamed, its old one. After "Talk.mp4" became "Lecture.mp4", "Talk.en.srt" becomes
// "Lecture.en.srt".
std::vector<fs::path> rename_companions(const fs::path& old_path, const fs::path& new_path,
                                        std::span<const fs::path> companions) {
    std::vector<fs::path> result(companions.begin(), companions.end());
    const std::string old_stem = old_path.stem().string();
    const std::string new_stem = new_path.stem().string();
    const fs::path folder = old_path.parent_path();
    if (folder.empty() || old_stem.empty() || new_stem.empty() || old_stem == new_stem) return result;
    // The dot keeps "Talk2.srt" from matching the stem "Talk".
    const std::string prefix = old_stem + ".";
    for (auto& companion : result) {
        std::error_code error;
        const std::string name = companion.filename().string();
        // Files in other folders, folders and files already gone are left alone.
        if (companion.parent_path() != folder || !fs::is_regular_file(companion, error) || !name.starts_with(prefix)) {
            continue;
        }
        const auto wanted = engine::sanitize_file_name_in(folder, new_stem + "." + name.substr(prefix.size()));
        if (!wanted || !is_plain_name(*wanted)) continue;
        auto claim = engine::claim_destination(folder / *wanted);
        if (!claim) continue;
        // If the name is taken in the meantime, the companion gets a numbered name too, so the
        // path returned by the rename is stored, not the wanted one.
        if (auto moved = rename_finished_file(companion, {folder / *wanted, std::move(claim)}, false)) companion = *moved;
    }
    return result;
}

std::expected<fs::path, std::string> rename_finished_download(const fs::path& path, std::string_view wanted,
                                                              bool is_folder, std::span<const fs::path> written_files) {
    auto plan = plan_rename(path, wanted, is_folder);
    // No plan is not an error: the download keeps its name, and the old path is returned as
    // success.
    if (!plan) return path;
    auto renamed = rename_finished_file(path, std::move(*plan), is_folder);
    if (!renamed) return std::unexpected(renamed.error().text);
    // Runs only after the main file has moved, because the companions follow its final stem,
    // number included. A companion that can't be renamed doesn't fail the call.
    if (!is_folder && !written_files.empty()) rename_companions(path, *renamed, written_files);
    return *renamed;
}

}  // namespace harvel::app
