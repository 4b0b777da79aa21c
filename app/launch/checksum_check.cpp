/*
 * Hashes one file and reports the outcome in up to two places: a notice, if the shared flag is set
 * by the time hashing ends, and the slot, followed by a wake. The spawning function moves the
 * check into a named thread, which runs the same steps a direct caller would. Only the notice
 * carries a verdict; the slot gets the bare digest or an error text.
 */
#include "app/launch/checksum_check.h"

#include <limits>
#include <optional>

#include "app/launch/spawn.h"
#include "engine/naming/unicode_text.h"
#include "engine/verify/hash_file.h"
#include "engine/verify/hash_text.h"
#include "i18n/format_named.h"
#include "i18n/regular_file.h"
#include "i18n/tr.h"
#include "model/notices/notice_list.h"
#include "model/open_with/open_notices.h"

namespace harvel::app::launch {
namespace {

std::string notice_text(const ChecksumCheck& check, const ChecksumOutcome& outcome) {
    const std::string file = model::shown_file_name(check.file.native());
    // Tested first, because the text then holds an error, which the comparison below would report
    // as a mismatch.
    if (outcome.failed)
        return i18n::format_named(i18n::tr("{file} could not be read to check it"),
                                  {{"file", file}});
    const std::string algorithm(engine::label(check.algo));
    // Only the typed side is converted, as the digest is already bare lower-case hexadecimal. An
    // empty typed value therefore counts as a mismatch.
    if (outcome.text != comparable_checksum(check.expected))
        return i18n::format_named(
            i18n::tr("{file}: the file does NOT match its checksum ({algorithm})"),
            {{"file", file}, {"algorithm", algorithm}});
    return i18n::format_named(i18n::tr("{file}: the file matches its checksum ({algorithm})"),
                              {{"file", file}, {"algorithm", algorithm}});
}

ChecksumOutcome hash_outcome(const ChecksumCheck& check) {
    // Nobody shows how far the check got: the window says "Checking...".
    std::atomic<std::uint64_t> progress{0};
    // The user names the file: a FIFO or a device would never end the check.
    const auto file = i18n::open_regular(check.file, std::numeric_limits<std::uint64_t>::max());
    if (!file) return {true, file.error().text()};
    const auto digest = engine::hash_descriptor(file->fd.get(), check.algo, progress);
    if (!digest) return {true, digest.error().message()};
    return {false, engine::to_hex(*digest)};
}

}  // namespace

std::string comparable_checksum(std::string_view typed) {
    std::string_view value = engine::trim_white_space(typed);
    // Only a name the engine knows is dropped, so any other text before a colon stays and the
    // comparison fails. After a known name, ": AB12" becomes "ab12"; the second trim takes the
    // blank after the colon.
    if (const auto colon = value.find(':');
        colon != std::string_view::npos && engine::algo_named(value.substr(0, colon)))
        value = engine::trim_white_space(value.substr(colon + 1));
    return engine::ascii_lower(value);
}

void run_checksum_check(const ChecksumCheck& check, const WakeFunction& wake) {
    ChecksumOutcome outcome = hash_outcome(check);
    // Read after hashing, so a flag set during a long hash still counts. The notice must come
    // before the slot, which moves the outcome away.
    if (check.notice_wanted && check.notice_wanted->load())
        model::push_notice(i18n::tr("Verify checksum"), notice_text(check, outcome));
    if (check.slot) check.slot->fill_and_wake(std::move(outcome), wake);
}

void spawn_checksum_check(ChecksumCheck check, WakeFunction wake) {
    spawn_named("checksum", [check = std::move(check), wake = std::move(wake)] {
        run_checksum_check(check, wake);
    });
}

}  // namespace harvel::app::launch
