/*
 * Works out what the window shows from its state at each call and answers its buttons, with
 * nothing kept here. A check runs while its slot exists and `peek` gives no outcome. `press_first`
 * makes that slot and hands it to the starter, `text_changed` lets go of it, and `end_of_frame`
 * completes the answer the body gave.
 */
#include "app/checksum/checksum_view.h"

#include <utility>

#include "engine/naming/unicode_text.h"
#include "engine/verify/hash_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::app::checksum {
namespace {

std::string with_algorithm(const char* english, engine::HashAlgo algo) {
    return i18n::format_named(i18n::tr(english), {{"algorithm", std::string(engine::label(algo))}});
}

}  // namespace

ChecksumView checksum_view(const ChecksumWindowState& window) {
    ChecksumView view;
    view.with_file = window.file.has_value();
    view.parsed = engine::Hash::parse(window.text);
    const auto outcome = window.check ? window.check->peek() : std::nullopt;
    view.running = window.check && !outcome;
    view.first_enabled = view.parsed && !view.running;
    if (!view.first_enabled) {
        view.first_tip = view.running ? i18n::tr("Checking the file...")
                                      : i18n::tr("Paste the checksum the download's page gives");
    }

    // Blank text is not reported as an error: the view goes back without a status line.
    if (engine::trim_white_space(window.text).empty()) return view;
    if (!view.parsed) {
        view.status = i18n::tr("Not a checksum this can read");
        view.tone = Tone::error;
        return view;
    }
    const engine::HashAlgo algo = view.parsed->algo;
    if (view.running) {
        view.status = i18n::tr("Checking...");
        view.tone = Tone::muted;
    } else if (outcome && outcome->failed) {
        view.status = i18n::format_named(i18n::tr("Cannot read the file: {error}"), {{"error", outcome->text}});
        view.tone = Tone::error;
    } else if (outcome) {
        // The job's digest is lower-case hex, as `to_hex` writes the typed one.
        if (outcome->text == engine::to_hex(view.parsed->value)) {
            view.status = with_algorithm("The file matches ({algorithm})", algo);
            view.tone = Tone::success;
        } else {
            view.status = with_algorithm("The file does NOT match ({algorithm})", algo);
            view.tone = Tone::error;
            const auto digest = engine::from_hex(outcome->text);
            // `algo` is that of the typed text, and it fits the digest because an edit drops the
            // check. A digest that is not hex becomes an empty value instead of reading an empty
            // optional.
            view.own_checksum = engine::Hash{.algo = algo, .value = digest.value_or(std::vector<std::uint8_t>{})}.to_text();
        }
    } else if (view.with_file) {
        view.status = with_algorithm("{algorithm} checksum", algo);
    } else {
        view.status = with_algorithm("{algorithm}: checked when the download finishes", algo);
    }
    return view;
}

// Without this, the outcome for the old text would be compared with the new one.
void text_changed(ChecksumWindowState& window) { window.check.reset(); }

ChecksumAnswer press_first(ChecksumWindowState& window, const CheckStarter& start) {
    const auto parsed = engine::Hash::parse(window.text);
    const bool running = window.check && !window.check->peek();
    // Repeats the test behind `first_enabled`, so a press that comes while the button is disabled
    // starts no second check.
    if (!parsed || running) return {};
    if (!window.file) return {.close = true, .checksum = parsed};
    // Each check gets a slot of its own, so the late result of a forgotten one cannot show up as
    // this one's.
    window.check = launch::ChecksumSlot::make_empty();
    start(launch::ChecksumCheck{.file = *window.file,
                                .algo = parsed->algo,
                                .expected = window.text,
                                .notice_wanted = window.notice_wanted,
                                .slot = window.check});
    return {};
}

ChecksumAnswer press_second(const ChecksumWindowState& window) {
    const auto parsed = engine::Hash::parse(window.text);
    // Any check counts, be it running, failed or a mismatch. Without one the typed text is
    // dropped.
    if (parsed && window.check) return {.close = true, .checksum = parsed};
    return {.close = true, .checksum = std::nullopt};
}

ChecksumAnswer end_of_frame(ChecksumWindowState& window, ChecksumAnswer body) {
    if (!body.close) return body;
    // Set only while there is no outcome yet; a result the window could already show asks for no
    // notice.
    if (window.check && !window.check->peek() && window.notice_wanted) window.notice_wanted->store(true);
    // Fills in a checksum only where the body gave none. With no check made the answer stays
    // empty, so cancelling keeps nothing.
    if (!body.checksum && window.check) {
        if (auto parsed = engine::Hash::parse(window.text)) body.checksum = std::move(parsed);
    }
    return body;
}

}  // namespace harvel::app::checksum
