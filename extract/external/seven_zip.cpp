/*
 * Extracts an archive with 7-Zip in two runs and tidies up after it. The first run lists the
 * entries, so that their count and announced sizes can be held against the limits before anything
 * is written; the second extracts into the context's root. Failures are told from 7-Zip's error
 * text, except when that text holds nothing but refused links, which are left out while the rest
 * is kept. A last pass removes unsafe entries from the folder and reports them to the context.
 */
#include "extract/external/seven_zip.h"

#include <limits>

#include "engine/naming/unicode_text.h"
#include "extract/external/program_run.h"
#include "extract/safe/entry_path.h"
#include "extract/safe/unsafe_entries.h"
#include "i18n/atomic_save.h"
#include "i18n/text_pieces.h"
#include "logging/logger.h"
#include "platform/programs/program_search.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

// 7-Zip's output is checked against the readers' rules at this depth,
// whatever the extraction's own.
constexpr std::uint64_t external_depth = 64;
constexpr std::string_view fallback_message = "7-Zip failed";
constexpr std::string_view password_prompt = "enter password (will not be echoed):";

// Without a password, "-p" alone, so 7-Zip never asks; with one, nothing,
// so it asks and reads the answer from its standard input.
void add_password_switch(std::vector<std::string>& arguments, const std::optional<std::string>& password) {
    if (!password) arguments.emplace_back("-p");
}

// 7-Zip will not write a link that points out of the folder: it leaves an
// empty file in its place, says so on one line each and ends with code 2.
// The archive is sound; those links are left out like any other.
constexpr std::string_view refused_link_mark = "ERROR: Dangerous link path was ignored : ";
constexpr std::string_view refused_link_reason = "link";

// The names of the refused links, when every error line is such a refusal.
std::optional<std::vector<std::string>> refused_links(std::string_view errors) {
    std::vector<std::string> names;
    while (!errors.empty()) {
        const auto end = errors.find('\n');
        std::string_view line = errors.substr(0, end);
        errors = end == std::string_view::npos ? std::string_view{} : errors.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (i18n::trim_unicode_space(line).empty()) continue;
        // One line of another kind voids the whole result, so a real error next to a refused link
        // still fails the extraction.
        if (!line.starts_with(refused_link_mark)) return std::nullopt;
        line.remove_prefix(refused_link_mark.size());
        // The last separator is taken, so a name may hold one itself: "a : b : ../x" gives the
        // name "a : b".
        const auto target = line.rfind(" : ");
        if (target == std::string_view::npos) return std::nullopt;
        names.emplace_back(line.substr(0, target));
    }
    // A run without error lines gives none rather than an empty list, so its failing exit code is
    // not excused.
    if (names.empty()) return std::nullopt;
    return names;
}

// The empty stand-ins 7-Zip left for them removed, each left out.
std::expected<void, ExtractError> leave_out_refused_links(ExtractContext& context,
                                                          const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // The name is text from the program's output and leads to a deletion, so it goes through
        // the same path check as an archive entry.
        const auto relative = safe_entry_path(name, external_depth);
        if (!relative) return std::unexpected(ExtractError::damaged("7-Zip named a link outside the folder"));
        const fs::path stand_in = context.root() / *relative;
        // The extraction may have created links, and a parent folder that is one could carry the
        // deletion out of the root.
        if (goes_through_link(context.root(), stand_in.parent_path()))
            return std::unexpected(ExtractError::damaged("7-Zip named a link outside the folder"));
        std::error_code error;
        // Just an empty regular file is deleted; symlink_status looks at the entry itself, so a
        // link is not mistaken for the file it points to.
        if (fs::is_regular_file(fs::symlink_status(stand_in, error)) && fs::file_size(stand_in, error) == 0)
            fs::remove(stand_in, error);
        if (error) return std::unexpected(ExtractError{ExtractError::Io{error}});
        context.leave_out(name, refused_link_reason);
    }
    return {};
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    // Compares against the room left instead of adding first, as the unsigned sum would wrap to a
    // small number and slip under the size limit.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

std::optional<fs::path> find_7zip() {
    const auto folders = platform::path_folders();
    // The order of names is the preference: a 7zz in the last folder wins over a 7z in the first.
    for (std::string_view name : {"7zz", "7z", "7za"}) {
        if (auto found = platform::first_program_in_folders(name, folders)) return found;
    }
    return std::nullopt;
}

// The text is lower-cased once, so the phrases searched for must be in lower case, and a damage
// message comes out that way too. The password phrases are tested first and win when a volume is
// reported missing as well.
ExtractError seven_zip_outcome(std::string_view errors, bool password_given) {
    std::string text = i18n::ascii_lower(engine::utf8_lossy(errors));
    // Its question for the password is no error of the archive's.
    for (auto at = text.find(password_prompt); at != std::string::npos; at = text.find(password_prompt))
        text.erase(at, password_prompt.size());
    if (text.find("wrong password") != std::string::npos || text.find("encrypted") != std::string::npos)
        return password_given ? ExtractError{ExtractError::WrongPassword{}} : ExtractError{ExtractError::PasswordNeeded{}};
    // The text is not searched for the volume's number, so 0 is passed.
    if (text.find("missing volume") != std::string::npos || text.find("unexpected end of archive") != std::string::npos)
        return ExtractError{ExtractError::MissingVolume{0}};
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed(i18n::trim_unicode_space(line));
        if (!trimmed.empty()) return ExtractError::damaged(trimmed);
        start = end + 1;
    }
    return ExtractError::damaged(std::string(fallback_message));
}

// "Path = a", "Size = 12", "Path = b", "Size = 30" on four lines give 2 entries and 42 bytes.
// Prefixes are matched at the start of a line, so "Packed Size = " is not added. A size without
// digits, as a folder may have, counts as 0.
SevenZipListing parse_7zip_listing(std::string_view listing) {
    SevenZipListing parsed;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string_view::npos) end = listing.size();
        std::string_view line = listing.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with("Path = ")) ++parsed.entries;
        if (line.starts_with("Size = ")) {
            std::uint64_t size = 0;
            for (char c : line.substr(7)) {
                if (c < '0' || c > '9') break;
                // Up to this bound, size * 10 + 9 still fits in 64 bits. Beyond it the value
                // sticks at the maximum, since the maximum itself is over the bound for the next
                // digit.
                size = size > (std::numeric_limits<std::uint64_t>::max() - 9) / 10 ? std::numeric_limits<std::uint64_t>::max()
                                                                                  : size * 10 + static_cast<unsigned>(c - '0');
            }
            parsed.bytes = saturating_add(parsed.bytes, size);
        }
        start = end + 1;
    }
    return parsed;
}

std::expected<void, ExtractError> run_7zip(const fs::path& program, const fs::path& archive, ExtractContext& context,
                                           const std::optional<std::string>& password) {
    const fs::path staging = platform::absolute_or_given(context.root());
    const fs::path source = platform::absolute_or_given(archive);
    const ExtractLimits limits = context.limits();

    // "-slt" prints the fields one per line as parse_7zip_listing expects, and "-ba" drops the
    // header, whose own "Path = " line for the archive would be counted as an entry.
    std::vector<std::string> listing{program.string(), "l", "-slt", "-ba"};
    add_password_switch(listing, password);
    listing.insert(listing.end(), {"--", source.string()});
    auto listed = run_extractor({std::move(listing), platform::inherited_environment(), std::nullopt, password},
                                context.cancel_flag());
    if (!listed) return std::unexpected(listed.error());
    if (listed->exit_code != 0) return std::unexpected(seven_zip_outcome(listed->errors, password.has_value()));
    const SevenZipListing counted = parse_7zip_listing(listed->output);
    // Exactly max_entries entries still pass, and likewise max_bytes below.
    if (counted.entries > limits.max_entries) return std::unexpected(ExtractError{ExtractError::TooManyEntries{}});
    if (counted.bytes > limits.max_bytes)
        return std::unexpected(ExtractError{ExtractError::TooLarge{counted.bytes, limits.max_bytes}});

    // "-y" answers questions with yes, as nobody is there to reply. "-bso0" and "-bsp0" silence
    // normal output and progress but not the error stream, which is read afterwards.
    std::vector<std::string> extraction{program.string(), "x", "-y", "-bso0", "-bsp0"};
    add_password_switch(extraction, password);
    extraction.insert(extraction.end(), {"-o" + staging.string(), "--", source.string()});
    logging::logger("qrv_extract::external")
        ->info("extract: {} x {}", i18n::display_path(program), i18n::display_path(source));
    auto ran = run_extractor({std::move(extraction), platform::inherited_environment(), staging, password},
                             context.cancel_flag());
    if (!ran) return std::unexpected(ran.error());
    constexpr int seven_zip_warning_code = 2;
    // 7-Zip also ends with code 2 for real errors, so the code alone excuses nothing; the error
    // lines must be refusals too.
    const auto refused = ran->exit_code == seven_zip_warning_code ? refused_links(ran->errors) : std::nullopt;
    if (ran->exit_code != 0 && !refused) return std::unexpected(seven_zip_outcome(ran->errors, password.has_value()));
    if (refused) {
        if (auto left = leave_out_refused_links(context, *refused); !left) return left;
    }
    // Runs after a clean exit as well as after refused links, because the listing was checked for
    // count and size but not for where its names lead.
    auto left = remove_unsafe_entries(context.root(), external_depth);
    if (!left) return std::unexpected(ExtractError{ExtractError::Io{left.error()}});
    for (const LeftOut& entry : *left) context.leave_out(entry.name, entry.reason);
    return {};
}

}  // namespace harvel::extract
