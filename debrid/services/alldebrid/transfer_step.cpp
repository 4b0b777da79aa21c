// AllDebrid's word on a magnet from its status code; a ready one's files
// need another request.

#include <string>

#include "debrid/services/alldebrid/records.h"
#include "i18n/text_case.h"

namespace harvel::debrid::alldebrid {

// Sorts a magnet's numeric status code into a transfer state: 0 to 3 are still in progress, 4 is
// ready, and any other code ends in a failure.
TransferState alldebrid_magnet_step(const Status& magnet) {
    switch (magnet.statusCode) {
        case 0:
        case 1:
        case 2:
        case 3: {
            std::optional<float> fraction;
            // A size of 0 leaves the fraction empty instead of dividing by zero. With 512 of 2048
            // downloaded the fraction is 0.25.
            if (magnet.size != 0) {
                fraction = static_cast<float>(static_cast<double>(magnet.downloaded) /
                                              static_cast<double>(magnet.size));
            }
            return InProgress{.status = i18n::unicode_lower(magnet.status), .fraction = fraction};
        }
        case 4:
            return Ready{};
        case 11:
            return TransferFailed{error_of(ErrorKind::FileUnavailable)};
        case 15:
            return TransferFailed{error_of(ErrorKind::TorrentUnavailable)};
        default:
            // An unlisted code fails with the service's own words; with an empty status, code 7
            // reads "error 7".
            if (magnet.status.empty())
                return TransferFailed{other_error("error " + std::to_string(magnet.statusCode))};
            return TransferFailed{other_error(magnet.status)};
    }
}

}  // namespace harvel::debrid::alldebrid
