#include "app/wake/wake.h"

namespace harvel::app {

void WakeHandle::wake() const {
    if (const auto requester = cell_.get()) (*requester)->request_frame();
}

}  // namespace harvel::app
