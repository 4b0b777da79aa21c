/*
 * Keeps one process-wide table of limits, copied in and out whole under a mutex, so a reader never
 * sees half a change.
 */
#include "remote/tls/connection_limits.h"

#include <mutex>

namespace harvel::remote::tls {

namespace {

std::mutex limits_lock;
ConnectionLimits current;

}  // namespace

ConnectionLimits connection_limits() {
    std::lock_guard lock(limits_lock);
    return current;
}

void set_connection_limits(const ConnectionLimits& limits) {
    std::lock_guard lock(limits_lock);
    current = limits;
}

}  // namespace harvel::remote::tls
