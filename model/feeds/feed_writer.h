#pragma once
// Writing the feed file rss.json as a whole, the write step of the
// "rss saver" thread. A crash or a power cut at any moment leaves either the
// previous file or the new one, never a short or empty one: the bytes go
// through a private temporary file beside the target, flushed to disk, then
// renamed over it, and the folder is flushed too. A missing folder is made
// first.

#include <filesystem>
#include <memory>
#include <string_view>

#include "i18n/atomic_save.h"
#include "model/store/saver.h"

namespace harvel::model::rss {

i18n::SaveResult write_feed_store(const std::filesystem::path& path, std::string_view bytes);

// The "rss saver" thread, writing each store it is handed with the above.
std::shared_ptr<store::Saver> spawn_rss_saver();

}  // namespace harvel::model::rss
