#pragma once
// The stage of a fresh HTTP download after its first connection: the first
// answer decides what the download is (size, range support, connections,
// name), then the destination is made real: its folder exists, the disk has
// room, the name is claimed and the part file exists at its full size.
// Everything the transfer needs is in the result.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/request/first_answer.h"
#include "engine/request/plain_client.h"
#include "engine/request/response_body.h"
#include "engine/tasks/answer_facts.h"
#include "engine/tasks/destination_setup.h"
#include "engine/tasks/disk_checks.h"

namespace harvel::engine {

struct SettledDownload {
    ResponseHead head;  // the first answer's; head.url is the final address
    AnswerFacts facts;
    ClaimedDestination destination;
    // The first answer's body, with any bytes already read kept in front.
    std::unique_ptr<ResponseBody> body;
    bool page_flag = false;       // the file may itself be a page
    bool web_page_check = false;  // a body that starts like a page is the wrong answer
    // Handed on from the first connection.
    PlainClient plain_client;
    std::shared_ptr<BrowserClient> browser_client;
    std::shared_ptr<GetSet> get_set;
    bool asked_as_program = false;
};

// The destination made real under `name` (used for a folder destination):
// the folder exists, a named path leaves room for the part file's suffix,
// the disk has room for a known size, the name is claimed, the part file is
// made (told to the options' hook) and given the size.
asio::awaitable<std::expected<ClaimedDestination, DownloadError>> make_destination(
    const Destination& destination, const DownloadOptions& options, std::string name,
    std::optional<std::uint64_t> size, DiskQuery disk, const CancellationToken& cancel);

// Fails with the download's error; a part file made before the failure
// stays on disk, the claim is let go. On success the shared state holds the
// destination and shows Downloading.
asio::awaitable<std::expected<SettledDownload, DownloadError>> settle_download(
    FirstAnswer answer, DownloadRequest request, DownloadOptions options,
    std::shared_ptr<DownloadShared> shared, CancellationToken cancel, DiskQuery disk = {});

}  // namespace harvel::engine
