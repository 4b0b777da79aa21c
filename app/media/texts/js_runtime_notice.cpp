/*
 * Builds the notice for a marked video: two translated texts, and the address that the guide's
 * topic resolves to.
 */
#include "app/media/texts/js_runtime_notice.h"

#include "i18n/tr.h"
#include "model/guides/guide_address.h"

namespace harvel::app::media {

std::optional<ipc::VideoNotice> js_runtime_notice(const tools::VideoDetails& video) {
    // Leaving here spares an unmarked video the search for the guide's pages.
    if (!video.js_runtime_trouble) return std::nullopt;
    return ipc::VideoNotice{.text = i18n::tr("YouTube needs a JavaScript runtime to list its video "
                                             "qualities: install Node.js or Deno, "
                                             "then look it up again"),
                            .link = i18n::tr("How to install one"),
                            .url = model::guide_address(js_runtime_topic)};
}

}  // namespace harvel::app::media
