// A failed link check as the grabber shows it; see link_check.h.

#include "app/helpers/link_check.h"

#include <memory>

#include "app/errors/error_sentences.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::app {

engine::ProbeFailure probe_failure_of(const engine::DownloadError& error) {
    // The engine's result supplies the kind and status; only its text is replaced, and
    // link_check_of shows that text just for the kind Other.
    engine::ProbeFailure failure = engine::compact_probe_outcome(error);
    failure.text = errors::download_error_text(error);
    return failure;
}

model::grabber::LinkCheck link_check_of(const engine::ProbeFailure& failure) {
    using Kind = engine::ProbeFailure::Kind;
    using model::grabber::LinkCheckKind;
    switch (failure.kind) {
        // 401 asks for a login; 403 turns the request away whoever asks.
        case Kind::Refused:
            // The status is optional, and an absent one never equals 403, so a refusal without a
            // status also ends as a wanted login.
            if (failure.status == 403) {
                return {LinkCheckKind::Failed, 403,
                        std::make_shared<const std::string>(
                            i18n::format_named(i18n::tr("Refused ({status})"), {{"status", i18n::ui_digits("403")}}))};
            }
            return {LinkCheckKind::NeedsLogin, 0, {}};
        // A link can be gone without a status; it then carries 0.
        case Kind::Gone: return {LinkCheckKind::Offline, failure.status.value_or(0), {}};
        case Kind::Busy: return {LinkCheckKind::Busy, 0, {}};
        case Kind::Other: break;
    }
    // Reached only through Other. The text is copied into a shared string, so the result does not
    // depend on `failure` living on.
    return {LinkCheckKind::Failed, 0, std::make_shared<const std::string>(failure.text)};
}

}  // namespace harvel::app
