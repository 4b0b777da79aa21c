// Dropped texts sorted in three passes, order kept within each: list files
// start imports; links become one request, or two and more go to the
// link grabber; the rest are magnet links and .torrent files handed on
// as requests, or the message that nothing could be done with them.
// Dropped text is outside input: it reaches nothing but these roads.

#include "app/core/app.h"
#include "app/helpers/partitions.h"
#include "engine/http/retry_rules.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "model/rows/torrent_links.h"

namespace harvel::app {
namespace {

ipc::IpcRequest request_for(const std::string& text) {
    ipc::IpcRequest request;
    request.url = text;
    return request;
}


}  // namespace

void App::take_dropped(const std::vector<std::string>& texts) {
    const std::vector<std::filesystem::path> paths(texts.begin(), texts.end());
    auto [lists, others] = partition_address_lists(paths);
    for (std::filesystem::path& list : lists) start_list_import(std::move(list));

    const std::vector<std::string> rest(others.begin(), others.end());
    const auto [links, words] = partition_supported_links(rest, engine::is_supported_url);
    if (links.size() >= 2) {
        show_window();
        grab_links(dropped_entries(links), i18n::tr("Dropped links"));
    } else if (links.size() == 1) {
        apply_request(request_for(links.front()));
    }

    for (const std::string& word : words) {
        if (model::torrent_source(word)) {
            apply_request(request_for(word));
            continue;
        }
        push_notice("Harvel", i18n::format_named(i18n::tr("Nothing to download in {item}: drop links, a .torrent "
                                                          "file, or a list of addresses (.txt, .ef2)."),
                                                 {{"item", i18n::isolate_auto(word)}}));
    }
}

}  // namespace harvel::app
