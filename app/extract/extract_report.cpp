/*
 * Turns a finished extraction into translated text: a list of lines for a success, one sentence
 * for a failure. For a failure, `std::visit` picks the `WhyText` overload for the error held, and
 * that clause is set after the archive's name. Texts are translated first and filled in
 * afterwards, so the English with its `{placeholders}` is the lookup key and must stay a fixed
 * string. Paths are isolated as left-to-right and the archive's name by its own direction, which
 * keeps them readable inside a right-to-left sentence. Nothing is kept between calls; the only
 * side effect is writing to the log.
 */
#include "app/extract/extract_report.h"

#include <type_traits>
#include <variant>

#include "app/errors/error_sentences.h"
#include "engine/error.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "logging/logger.h"
#include "model/display_texts.h"

namespace harvel::app::extractq {

namespace {

auto report_log() { return logging::logger("harvel::extract"); }

// `n` is used twice: as a number to choose the singular or plural form, then as formatted text to
// fill `{n}`. With `n` = 1 the first form is taken, as in "1 entry was left out".
std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
    return i18n::format_named(i18n::tr_n(n, one, many), {{"n", i18n::format_integer(n)}});
}

std::string with_folder(std::string_view english, const std::filesystem::path& folder) {
    return i18n::format_named(i18n::tr(english), {{"folder", i18n::isolate_ltr(folder.string())}});
}

// The reason after "Couldn't extract {name}: ".
struct WhyText {
    using E = extract::ExtractError;
    // These clauses end up in the middle of a sentence, after a colon, so they start in lower case
    // and have no closing full stop.
    std::string operator()(const E::PasswordNeeded&) const { return i18n::tr("it needs a password"); }
    std::string operator()(const E::WrongPassword&) const { return i18n::tr("the password is wrong"); }
    std::string operator()(const E::MissingVolume& e) const {
        // Zero stands for a volume whose number isn't known, so the sentence names none rather
        // than saying "volume 0".
        if (e.number == 0) return i18n::tr("a volume of it is missing");
        return i18n::format_named(i18n::tr("volume {n} of it is missing"), {{"n", i18n::format_integer(e.number)}});
    }
    std::string operator()(const E::Damaged& e) const {
        // Each call for a damaged archive writes a log entry, so asking twice for the same
        // failure's text logs it twice.
        report_log()->warn("extract: {}", e.message);
        return i18n::tr("it is damaged, or not the archive its name says");
    }
    std::string operator()(const E::TooLarge& e) const {
        // The limit may come from the disk or from the archive's own size: `extraction_options`
        // keeps the smaller of the two, hence "room or reason" in one sentence.
        const std::string size = model::size_text(e.size);
        const std::string limit = model::size_text(e.limit);
        return i18n::format_named(i18n::tr("it would write {size}, more than the {limit} there is room or reason for"),
                                  {{"size", size}, {"limit", limit}});
    }
    std::string operator()(const E::TooManyEntries&) const { return i18n::tr("it holds too many files or folders"); }
    std::string operator()(const E::NeedsSevenZip&) const {
        return i18n::tr("7z and RAR archives need 7-Zip, which isn't installed");
    }
    std::string operator()(const E::NoSpace&) const {
        return i18n::tr("there isn't enough free space for its files, Brennix says; nothing was changed");
    }
    std::string operator()(const E::StoppedPartway& e) const {
        // The two literals join into one string before the lookup, so the translation key is the
        // whole text, not either half.
        return with_folder("it stopped partway. The files extracted so far are in {folder}, the rest is still in the "
                           "archive: Extract continues",
                           e.folder);
    }
    std::string operator()(const E::MoveStopped& e) const {
        const std::string to = i18n::isolate_ltr(e.to.string());
        const std::string left = i18n::isolate_ltr(e.left.string());
        return i18n::format_named(i18n::tr("its files came out, but moving them stopped ({error}). Those moved are in "
                                           "{to}, the others still in {left}; nothing was deleted"),
                                  {{"error", e.error}, {"to", to}, {"left", left}});
    }
    std::string operator()(const E::NotAnArchive&) const { return i18n::tr("it is not an archive Harvel extracts"); }
    std::string operator()(const E::Cancelled&) const { return i18n::tr("it was stopped"); }
    std::string operator()(const E::Io& e) const {
        // The code is wrapped as a download error to borrow that wording, so an I/O failure reads
        // the same here as in a download.
        return errors::download_error_text(engine::DownloadError::from_io(e.code));
    }
};

}  // namespace

std::vector<std::string> success_lines(const extract::ExtractOutcome& outcome, TrashOutcome trash) {
    std::vector<std::string> lines;
    // This line is written even when no file came out; each line after it appears only when its
    // own condition holds.
    lines.push_back(i18n::format_named(
        i18n::tr_n(outcome.files, "Extracted {n} file to {folder}", "Extracted {n} files to {folder}"),
        {{"n", i18n::format_integer(outcome.files)}, {"folder", i18n::isolate_ltr(outcome.folder.string())}}));
    if (!outcome.left_out.empty()) {
        lines.push_back(counted(outcome.left_out.size(), "{n} entry was left out (a link, or a name leading outside the folder)",
                                "{n} entries were left out (links, or names leading outside the folder)"));
        for (const extract::LeftOut& left : outcome.left_out)
            report_log()->info("extract: left out {} {}", left.name, left.reason);
    }
    if (outcome.numbered > 0) {
        lines.push_back(counted(outcome.numbered, "{n} file had the name of a file there already and was numbered",
                                "{n} files had the name of a file there already and were numbered"));
    }
    // `run_extraction_job` asks for no Trash once the archive is gone, so for its outcomes this
    // line and the two about the Trash don't appear together.
    if (outcome.archive_gone)
        lines.push_back(i18n::tr("Brennix extracted it in place: the archive was removed as its files came out"));
    // Tested apart from `left_out`: the folder is named only when the outcome carries one.
    if (outcome.left_in) lines.push_back(with_folder("The entries left out are still in {folder}", *outcome.left_in));
    // `NotAsked` matches neither test, so a job that keeps its archive says nothing about the
    // Trash.
    if (trash == TrashOutcome::Failed) lines.push_back(i18n::tr("The archive could not be moved to the Trash: it was kept"));
    if (trash == TrashOutcome::Moved) lines.push_back(i18n::tr("The archive was moved to the Trash"));
    return lines;
}

std::string failure_text(std::string_view name, const extract::ExtractError& error) {
    // Visiting needs a `WhyText` overload that accepts each alternative of the error, so a new
    // kind of error without one stops the build here.
    const std::string why = std::visit(WhyText{}, error.value);
    return i18n::format_named(i18n::tr("Couldn't extract {name}: {why}"),
                              {{"name", i18n::isolate_auto(name)}, {"why", why}});
}

}  // namespace harvel::app::extractq
