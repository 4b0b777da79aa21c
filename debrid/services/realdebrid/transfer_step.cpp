// Real-Debrid's word on a torrent from one "torrents/info" answer.

#include <string>

#include "debrid/services/realdebrid/records.h"

namespace harvel::debrid::realdebrid {

namespace {

// The selected files paired with the links in order when they match one
// for one; otherwise one nameless file per link.
std::vector<RemoteFile> realdebrid_files(const RdInfo& info) {
    std::vector<const RdFile*> selected;
    for (const auto& file : info.files) {
        if (file.selected == 1) selected.push_back(&file);
    }
    std::vector<RemoteFile> files;
    if (selected.size() == info.links.size()) {
        for (std::size_t i = 0; i < selected.size(); ++i) {
            files.push_back(RemoteFile{
                .path = selected[i]->path, .link = info.links[i], .size = selected[i]->bytes});
        }
        return files;
    }
    for (const auto& link : info.links)
        files.push_back(RemoteFile{.path = {}, .link = link, .size = 0});
    return files;
}

}  // namespace

TransferStep realdebrid_info_step(const RdInfo& info) {
    if (info.status == "downloaded")
        return TorrentReady{.name = info.filename, .files = realdebrid_files(info)};
    if (info.status == "dead" || info.status == "magnet_error")
        return TransferFailed{error_of(ErrorKind::TorrentUnavailable)};
    if (info.status == "virus") return TransferFailed{error_of(ErrorKind::FileRefused)};
    if (info.status == "error") return TransferFailed{error_of(ErrorKind::ServiceDown)};
    std::string status = info.status;
    for (char& c : status) {
        if (c == '_') c = ' ';
    }
    return InProgress{.status = std::move(status),
                      .fraction = static_cast<float>(info.progress / 100.0)};
}

}  // namespace harvel::debrid::realdebrid
