#include "debrid/transfer_steps.h"

#include <string>

#include "i18n/text_case.h"

namespace harvel::debrid {

namespace {

// The selected files paired with the links in order when they match one
// for one; otherwise one nameless file per link.
std::vector<RemoteFile> realdebrid_files(const realdebrid::RdInfo& info) {
    std::vector<const realdebrid::RdFile*> selected;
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

TransferStep realdebrid_info_step(const realdebrid::RdInfo& info) {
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

TransferState alldebrid_magnet_step(const alldebrid::Status& magnet) {
    switch (magnet.statusCode) {
        case 0:
        case 1:
        case 2:
        case 3: {
            std::optional<float> fraction;
            if (magnet.size != 0) {
                fraction = static_cast<float>(static_cast<double>(magnet.downloaded) /
                                              static_cast<double>(magnet.size));
            }
            return InProgress{.status = i18n::unicode_lower(magnet.status), .fraction = fraction};
        }
        case 4:
            return Ready{};
        case 11:
            return TransferFailed{error_of(ErrorKind::FileUnavailable)};
        case 15:
            return TransferFailed{error_of(ErrorKind::TorrentUnavailable)};
        default:
            if (magnet.status.empty())
                return TransferFailed{other_error("error " + std::to_string(magnet.statusCode))};
            return TransferFailed{other_error(magnet.status)};
    }
}

TransferState premiumize_transfer_step(const premiumize::PmTransfer& transfer) {
    const std::string& status = transfer.status;
    if (status == "finished" || status == "seeding") return Ready{};
    if (status == "error" || status == "banned" || status == "timeout" || status == "deleted") {
        if (transfer.message && !transfer.message->empty())
            return TransferFailed{other_error(*transfer.message)};
        return TransferFailed{other_error(status)};
    }
    std::optional<float> fraction;
    if (transfer.progress) fraction = static_cast<float>(*transfer.progress);
    return InProgress{.status = status, .fraction = fraction};
}

}  // namespace harvel::debrid
