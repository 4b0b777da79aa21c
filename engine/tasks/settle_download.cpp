// The folder made and the disk's room checked before the name is claimed,
// the part file grown to full size as a hole, the body's first bytes judged.

#include "engine/tasks/settle_download.h"

#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/async/blocking_pool.h"
#include "engine/http/detail/race.h"
#include "engine/http/response_name.h"
#include "engine/http/web_page.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/sniff.h"
#include "engine/request/page_body.h"
#include "engine/request/plain_body.h"
#include "engine/state/path_limits.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::engine {

namespace {

// Enough for every signature sniff_extension knows.
constexpr std::size_t sniff_bytes = 64;

using Folder = Destination::Folder;
using ExactFile = Destination::ExactFile;
using NamedFile = Destination::NamedFile;

// The file's path when the request names one.
const std::filesystem::path* named_path(const Destination& destination) {
    if (const auto* exact = std::get_if<ExactFile>(&destination.where)) return &exact->path;
    if (const auto* named = std::get_if<NamedFile>(&destination.where)) return &named->path;
    return nullptr;
}

std::filesystem::path folder_of(const Destination& destination) {
    if (const auto* folder = std::get_if<Folder>(&destination.where)) return folder->path;
    const std::filesystem::path parent = named_path(destination)->parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::optional<std::string_view> suggested_name(const FirstAnswer& answer) {
    if (!answer.hint || !answer.hint->suggested_name) return std::nullopt;
    return std::string_view(*answer.hint->suggested_name);
}

std::string name_of(const FirstAnswer& answer, const Destination& destination,
                    const DownloadOptions& options, std::optional<std::string_view> extension) {
    if (const auto* path = named_path(destination)) {
        std::string name = path->filename().string();
        if (!name.empty()) return name;
    }
    return file_name_for_response(answer.response.head, extension, suggested_name(answer), options);
}

std::shared_ptr<ServerInfo> server_of(const DownloadShared& shared, const FirstAnswer& answer) {
    if (auto server = shared.server()) return server;
    return answer.plain_client.server();
}

// The folder exists and a named path leaves room for the part file's
// suffix.
struct PrepareFolder {
    Destination destination;

    std::expected<std::filesystem::path, DownloadError> operator()() const {
        const std::filesystem::path folder = folder_of(destination);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return std::unexpected(DownloadError(DownloadError::FolderUnavailable{folder}));
        if (const auto* path = named_path(destination)) {
            if (!PathLimits::current().fits(*path, part_suffix.size()))
                return std::unexpected(DownloadError(DownloadError::PathTooLong{*path}));
        }
        return folder;
    }
};

std::expected<ClaimedDestination, DownloadError> claim_in_folder(const std::filesystem::path& folder,
                                                                 const std::string& name) {
    const std::optional<std::string> safe = sanitize_file_name_in(folder, name);
    if (!safe) return std::unexpected(DownloadError(DownloadError::PathTooLong{folder / name}));
    return claim_and_create(folder, *safe, false);
}

// Claims the destination, makes its part file and gives it its length.
struct ClaimDestination {
    Destination destination;
    std::filesystem::path folder;
    std::string name;
    bool replace = false;
    std::optional<std::uint64_t> size;
    std::shared_ptr<const std::function<void(const std::filesystem::path&)>> hook;

    std::expected<ClaimedDestination, DownloadError> claim() const {
        if (std::holds_alternative<Folder>(destination.where)) return claim_in_folder(folder, name);
        if (const auto* exact = std::get_if<ExactFile>(&destination.where))
            return claim_exact(exact->path);
        const std::filesystem::path& path = std::get<NamedFile>(destination.where).path;
        return claim_and_create(folder, path.filename().string(), replace);
    }

    std::expected<ClaimedDestination, DownloadError> operator()() const {
        auto claimed = claim();
        if (!claimed) return claimed;
        if (hook && *hook) (*hook)(claimed->part);
        // Growing the file leaves a hole: no space is taken for bytes not
        // yet received, and segments can be written at their offsets.
        if (size) {
            if (auto grown = claimed->file->set_len(*size); !grown)
                return std::unexpected(DownloadError::from_io(grown.error(), claimed->part));
        }
        return claimed;
    }
};

struct InspectedBody {
    std::unique_ptr<ResponseBody> body;
    std::string name;
    bool web_page_check = false;
};

// The name from the answer, a page refused where a file belongs, and the
// type told by the first bytes when the answer gives none. What is read
// stays in front of the body.
asio::awaitable<std::expected<InspectedBody, DownloadError>> inspect_body(
    const FirstAnswer& answer, const Destination& destination, const DownloadOptions& options,
    std::unique_ptr<ResponseBody> body, const CancellationToken& cancel) {
    InspectedBody inspected;
    inspected.name = name_of(answer, destination, options, std::nullopt);
    inspected.web_page_check = expects_binary_body(options.reported_type, inspected.name);
    if (inspected.web_page_check) {
        auto checking = reject_web_page(std::move(body), cancel);
        auto checked = co_await std::move(checking);
        if (!checked) co_return std::unexpected(std::move(checked.error()));
        body = std::move(*checked);
    }
    if (std::holds_alternative<Folder>(destination.where) &&
        needs_type_sniff(answer.response.head, suggested_name(answer))) {
        auto reading = read_body_prefix(std::move(body), sniff_bytes, cancel);
        auto prefixed = co_await std::move(reading);
        if (!prefixed) co_return std::unexpected(std::move(prefixed.error()));
        const std::optional<std::string_view> extension = sniff_extension((*prefixed)->kept());
        if (extension) inspected.name = name_of(answer, destination, options, extension);
        body = std::move(*prefixed);
    }
    inspected.body = std::move(body);
    co_return std::move(inspected);
}

// No answer from the volume checks nothing; a stop does not wait for the
// query, whose answer is then dropped.
asio::awaitable<std::expected<void, DownloadError>> check_room(std::filesystem::path folder,
                                                               std::uint64_t size, DiskQuery disk,
                                                               const CancellationToken& cancel) {
    auto querying = disk_space_info_timed(std::move(folder), std::move(disk));
    auto raced = detail::or_cancelled(std::move(querying), cancel);
    const std::optional<std::optional<DiskSpaceInfo>> volume = co_await std::move(raced);
    if (cancel.is_cancelled()) co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    if (!volume || !*volume) co_return std::expected<void, DownloadError>{};
    co_return check_disk_room(**volume, size);
}

}  // namespace

asio::awaitable<std::expected<ClaimedDestination, DownloadError>> make_destination(
    const Destination& destination, const DownloadOptions& options, std::string name,
    std::optional<std::uint64_t> size, DiskQuery disk, const CancellationToken& cancel) {
    auto preparing = run_blocking(PrepareFolder{destination});
    auto folder = co_await std::move(preparing);
    if (!folder) co_return std::unexpected(std::move(folder.error()));
    if (size) {
        auto checking = check_room(*folder, *size, std::move(disk), cancel);
        auto room = co_await std::move(checking);
        if (!room) co_return std::unexpected(std::move(room.error()));
    }
    ClaimDestination claiming{destination,      std::move(*folder), std::move(name),
                              options.replace_existing, size,       options.part_file_hook};
    auto creating = run_blocking(std::move(claiming));
    co_return co_await std::move(creating);
}

namespace {

bool page_flag_of(const std::filesystem::path& destination,
                  const std::optional<std::string>& content_type) {
    const std::optional<std::string> name = file_name_text(destination);
    std::optional<std::string_view> shown_name;
    if (name) shown_name = *name;
    std::optional<std::string_view> type;
    if (content_type) type = *content_type;
    return is_page_name(shown_name, type);
}

}  // namespace

asio::awaitable<std::expected<SettledDownload, DownloadError>> settle_download(
    FirstAnswer answer, DownloadRequest request, DownloadOptions options,
    std::shared_ptr<DownloadShared> shared, CancellationToken cancel, DiskQuery disk) {
    const ResponseHead head = answer.response.head;
    if (auto server = server_of(*shared, answer)) server->note_answer(head);

    auto facts = read_answer_facts(answer, options);
    if (!facts) co_return std::unexpected(std::move(facts.error()));
    shared->log_line(connected_line(head, request.url, facts->size));

    const auto body_kind =
        answer.browser_client ? ResponseBody::Kind::BrowserLike : ResponseBody::Kind::Plain;
    std::unique_ptr<ResponseBody> first_body =
        std::make_unique<PlainBody>(std::move(answer.response.body), body_kind);
    auto inspecting =
        inspect_body(answer, request.destination, options, std::move(first_body), cancel);
    auto inspected = co_await std::move(inspecting);
    if (!inspected) co_return std::unexpected(std::move(inspected.error()));

    auto making = make_destination(request.destination, options, std::move(inspected->name),
                                   facts->size, std::move(disk), cancel);
    auto claimed = co_await std::move(making);
    if (!claimed) co_return std::unexpected(std::move(claimed.error()));

    const bool page_flag = page_flag_of(claimed->destination, facts->content_type);
    publish_destination(*shared, claimed->destination, facts->size, facts->ranges_proven);
    SettledDownload settled{
        .head = head,
        .facts = std::move(*facts),
        .destination = std::move(*claimed),
        .body = std::move(inspected->body),
        .page_flag = page_flag,
        .web_page_check = inspected->web_page_check,
        .plain_client = std::move(answer.plain_client),
        .browser_client = std::move(answer.browser_client),
        .get_set = std::move(answer.get_set),
        .asked_as_program = answer.asked_as_program,
    };
    co_return std::move(settled);
}

}  // namespace harvel::engine
