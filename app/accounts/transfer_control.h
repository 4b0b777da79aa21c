#pragma once
// The service-side clean-up after the user removes a download: spawned,
// never awaited, a failure only one warning in the log.

#include <asio/any_io_executor.hpp>

#include "debrid/registry.h"
#include "engine/url.h"

namespace harvel::app::accounts {

void debrid_transfer_control(const asio::any_io_executor& runtime, debrid::AccountRegistry registry, engine::Url link);

}  // namespace harvel::app::accounts
