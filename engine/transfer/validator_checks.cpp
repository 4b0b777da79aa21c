// The saved tag or time compared for the answer's host, ranged answers held
// to the first answer's, a changed tag on an unchanged file forgotten, and
// the overlap read back from disk and compared.

#include "engine/transfer/validator_checks.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/async/blocking_pool.h"
#include "engine/request/download_context.h"
#include "engine/transfer/part_file.h"

namespace harvel::engine {

namespace {

// Decides from headers and from bytes on disk whether an answer belongs to the file in progress.
// The header checks read the context's saved validators under validators_mutex, and two of them
// forget the saved tag when it alone changed, which alters what later checks compare. OverlapCheck
// holds its own position instead and is called with one chunk after another until the overlap is
// used up. Header values are compared as exact text.
bool header_is(const ResponseHead& head, std::string_view name, std::string_view value) {
    const auto sent = head.headers.first(name);
    return sent && *sent == value;
}

// An answer that announces no length counts as a mismatch, not as unknown.
bool same_size(const DownloadContext& context, std::optional<std::uint64_t> announced_length) {
    return announced_length && *announced_length == context.size;
}

std::optional<std::string_view> host_of(const ResponseHead& head) {
    if (head.url.host().empty()) return std::nullopt;
    return head.url.host();
}

}  // namespace

bool answer_matches_validators(DownloadContext& context, const ResponseHead& head,
                               std::optional<std::uint64_t> announced_length) {
    std::lock_guard lock(context.validators_mutex);
    const Validators& saved = context.validators;
    const auto value = saved.for_host(host_of(head));
    // With nothing saved for this host, the size alone decides.
    if (!value) return same_size(context, announced_length);
    // for_host gives only the text, so comparing it with the saved tag tells which header must
    // repeat it.
    const bool is_etag = saved.etag && *value == *saved.etag;
    return same_size(context, announced_length) &&
           header_is(head, is_etag ? "ETag" : "Last-Modified", *value);
}

bool etag_changed_same_file(DownloadContext& context, std::optional<std::string_view> expected_etag,
                            const ResponseHead& head,
                            std::optional<std::uint64_t> announced_length) {
    std::lock_guard lock(context.validators_mutex);
    // A strong tag begins with its quote: "abc" qualifies, W/"abc" does not.
    const bool strong = expected_etag && expected_etag->starts_with('"');
    // Only while ranges are not announced must the answer carry a tag that really differs from the
    // one sent.
    if (!context.ranges_announced) {
        const auto answered = head.headers.first("ETag");
        if (!answered) return false;
        if (expected_etag && *answered == *expected_etag) return false;
    }
    if (!strong) return false;
    Validators& saved = context.validators;
    if (!same_size(context, announced_length) || !saved.last_modified) return false;
    if (!header_is(head, "Last-Modified", *saved.last_modified)) return false;
    // Reached only after size and time have both matched. Tag and host are dropped together, so no
    // host is left pointing at a missing tag.
    saved.etag.reset();
    saved.etag_host.reset();
    return true;
}

bool partial_answer_matches(DownloadContext& context, const ResponseHead& head) {
    std::lock_guard lock(context.validators_mutex);
    Validators& saved = context.validators;
    const auto kept = saved.for_host(host_of(head));
    if (kept && saved.etag && *kept == *saved.etag) {
        const auto tag = head.headers.first("ETag");
        // A ranged answer may leave the tag out; only a different tag needs the saved time as
        // proof.
        if (!tag || *tag == *saved.etag) return true;
        if (!saved.last_modified || !header_is(head, "Last-Modified", *saved.last_modified))
            return false;
        saved.etag.reset();
        saved.etag_host.reset();
        return true;
    }
    const auto modified = head.headers.first("Last-Modified");
    // Without a saved time, the first answer's time is the measure. The check fails only when both
    // texts exist and differ.
    const std::optional<std::string>& expected =
        saved.last_modified ? saved.last_modified : context.answer_modified;
    return !modified || !expected || *modified == *expected;
}

asio::awaitable<std::expected<std::size_t, DownloadError>> OverlapCheck::check(
    std::span<const std::uint8_t> chunk) {
    // The overlap may span several chunks: with 10 bytes left and chunks of 4, the counts are 4, 4
    // and 2, and the last 2 bytes of the third chunk are new data.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(left_, chunk.size()));
    if (count == 0) co_return std::size_t{0};
    std::expected<std::vector<std::uint8_t>, i18n::IoError> on_disk;
    // The job copies what it needs and does not touch `chunk`, which is compared after the await;
    // the caller must keep those bytes alive until then.
    auto job = [file = file_, offset = next_, count] { return file->read_exact_at(offset, count); };
    try {
        on_disk = co_await run_blocking(std::move(job));
    } catch (...) {
        std::throw_with_nested(std::runtime_error("reader panicked"));
    }
    if (!on_disk) co_return std::unexpected(DownloadError::from_io(on_disk.error(), file_->path()));
    if (!std::equal(on_disk->begin(), on_disk->end(), chunk.begin()))
        co_return std::unexpected(DownloadError(DownloadError::FileChanged{}));
    // The position moves only after a match, so a failed read or comparison leaves it unchanged.
    next_ += count;
    left_ -= count;
    co_return count;
}

}  // namespace harvel::engine
