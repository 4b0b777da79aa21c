// What the list's link check keeps of a probe.
#include "engine/tasks/link_probe.h"

namespace harvel::engine {

ProbeFailure compact_probe_outcome(const DownloadError& error) {
    ProbeFailure failure{.text = error.text()};
    if (error.is<DownloadError::ServerBusy>()) {
        failure.kind = ProbeFailure::Kind::Busy;
        failure.status = error.get<DownloadError::ServerBusy>()->status;
        return failure;
    }
    const auto* status = error.get<DownloadError::HttpStatus>();
    if (!status) return failure;
    switch (status->status) {
        case 401:
        case 403:
            failure.kind = ProbeFailure::Kind::Refused;
            break;
        case 404:
        case 410:
            failure.kind = ProbeFailure::Kind::Gone;
            break;
        case 429:
        case 503:
            failure.kind = ProbeFailure::Kind::Busy;
            break;
        default:
            return failure;
    }
    failure.status = status->status;
    return failure;
}

std::expected<LinkSummary, ProbeFailure> summarize_probe(
    std::expected<LinkAnswer, DownloadError> outcome) {
    if (!outcome) return std::unexpected(compact_probe_outcome(outcome.error()));
    LinkAnswer& answer = *outcome;
    return LinkSummary{.size = answer.size,
                       .url = std::move(answer.url),
                       .file_name = std::move(answer.file_name),
                       .server = std::move(answer.server),
                       .is_web_page = answer.is_web_page};
}

}  // namespace harvel::engine
