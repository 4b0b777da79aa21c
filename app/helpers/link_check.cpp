// A failed link check as the grabber shows it; see link_check.h.

#include "app/helpers/link_check.h"

#include <memory>

#include "app/errors/error_sentences.h"
#include "engine/tasks/link_probe.h"

namespace harvel::app {

model::grabber::LinkCheck link_check_from_failure(const engine::DownloadError& error) {
    using Kind = engine::ProbeFailure::Kind;
    using model::grabber::LinkCheckKind;
    const engine::ProbeFailure failure = engine::compact_probe_outcome(error);
    switch (failure.kind) {
        case Kind::Refused: return {LinkCheckKind::NeedsLogin, 0, {}};
        case Kind::Gone: return {LinkCheckKind::Offline, failure.status.value_or(0), {}};
        case Kind::Busy: return {LinkCheckKind::Busy, 0, {}};
        case Kind::Other: break;
    }
    return {LinkCheckKind::Failed, 0, std::make_shared<const std::string>(errors::download_error_text(error))};
}

}  // namespace harvel::app
