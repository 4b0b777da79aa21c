#pragma once
// The link grabber's page read: one web page brought in, at most 8 MiB of
// it, and turned into one grabber entry per link, in page order, with the
// page's final address as the page each link came from. A failure is
// logged and gives no entries; an answer that is not a web page gives none.

#include <asio/awaitable.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/helpers/grabber_entries.h"
#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/download.h"
#include "engine/url.h"

namespace harvel::app {

inline constexpr std::size_t page_read_limit = 8'388'608;

struct PageReadRequest {
    engine::Url address;
    engine::DownloadOptions options;
    std::optional<std::string> user_agent;  // recorded on the entries
    bool private_window = false;
};

using PageEntries = std::vector<GrabberEntry>;

// Fills the slot (replacing what it held), then asks for a frame.
asio::awaitable<void> grabber_page_task(PageReadRequest request, std::shared_ptr<ResultSlot<PageEntries>> slot,
                                        WakeFunction wake);

}  // namespace harvel::app
