#pragma once
// When a new network value counts as the one already stored. A proxy
// script fetched again with the same text is the same script, whichever
// copy holds it.

#include "engine/net/proxy_choice.h"

namespace harvel::model {

template <typename T>
bool same_value(const T& a, const T& b) {
    return a == b;
}

bool same_proxy(const engine::ProxyChoice& a, const engine::ProxyChoice& b);

}  // namespace harvel::model
