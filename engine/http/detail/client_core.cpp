#include "engine/http/detail/client_core.h"

#include "engine/tls/trust_store.h"

namespace harvel::engine::detail {

const std::expected<std::shared_ptr<X509_STORE>, TlsError>& ClientCore::roots() const {
    std::call_once(roots_built_, [this] { roots_ = trust_store(settings.extra_roots); });
    return roots_;
}

}  // namespace harvel::engine::detail
