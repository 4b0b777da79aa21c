/*
 * Fills a buffer from getrandom, asking again for the rest after a short read until the count
 * reaches zero or a real error ends it.
 */
#include "i18n/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace harvel::i18n {

std::expected<void, std::string> random_bytes(unsigned char* out, std::size_t count) {
    while (count > 0) {
        const ssize_t got = ::getrandom(out, count, 0);
        if (got < 0) {
            // A signal interrupted the call before any byte came; the same request is repeated.
            if (errno == EINTR) continue;
            return std::unexpected(std::string("no random bytes: ") + std::strerror(errno));
        }
        out += got;
        count -= static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace harvel::i18n
