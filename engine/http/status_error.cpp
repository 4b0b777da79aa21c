// A redirect's Location judged against the answer's own address.

#include "engine/http/status_error.h"

#include "engine/http/redirect_policy.h"

namespace harvel::engine {

DownloadError status_error(const ResponseHead& head) {
    DownloadError::HttpStatus status{head.status};
    if (auto refused = refused_redirect(head.status, head.headers.first("Location"), head.url))
        status.refused_redirect = std::move(*refused);
    return status;
}

}  // namespace harvel::engine
