/*
 * Translates a tool job's status into the snapshot form the engine uses for its own downloads. The
 * phase is taken first, because the status it sets later decides whether a connection is made up.
 * Sizes, parts and connections follow, from the job's own transfer where it has them, otherwise as
 * one part and one connection standing for the whole job. The job and the row are only read.
 */
#include "model/rows/tool_job_progress.h"

#include <cmath>
#include <limits>

#include "i18n/bidi.h"
#include "i18n/tr.h"

namespace harvel::model {

namespace {

using engine::DownloadSnapshot;
using engine::DownloadStatus;

// Folders are left off: "/d/a.mp4" and "/d/b.m4a" give "a.mp4, b.m4a".
std::string joined_names(const std::vector<std::filesystem::path>& files) {
    std::string names;
    for (const auto& file : files) {
        if (!names.empty()) names += ", ";
        names += file.filename().string();
    }
    return names;
}

// `part_files` tells the failures apart. Absent, the problem is shown by itself; present, joining
// picture and sound failed, and an empty list picks the sentence that promises nothing for Resume.
std::string failure_text(const ToolJobStatus::Failed& failed, const KnownToolError& known_error) {
    if (!failed.part_files) {
        // `known_error` may be unset or may have no sentence for this problem; either way the
        // tool's own text is shown.
        if (known_error) {
            if (auto sentence = known_error(failed.problem)) return *sentence;
        }
        return failed.problem;
    }
    // Keeps the tool's text reading left to right inside a translated sentence that may run right
    // to left.
    const std::string error = i18n::isolate_ltr(failed.problem);
    if (failed.part_files->empty())
        return i18n::format_named(i18n::tr("its picture and sound couldn't be joined into one file ({error})"),
                                  {{"error", error}});
    return i18n::format_named(
        i18n::tr("its picture and sound couldn't be joined into one file ({error}). What was downloaded stays in "
                 "the folder for Resume to join again ({files}); deleting the download with \"Also delete the "
                 "file from disk\" removes it"),
        {{"error", error}, {"files", joined_names(*failed.part_files)}});
}

// Not-a-number and negative rates are no rate; beyond 64 bits is the most.
std::uint64_t whole_rate(double rate) {
    // Negated on purpose: every ordered comparison with not-a-number is false, so `rate <= 0`
    // would let it through to the cast, whose result would be undefined.
    if (!(rate > 0)) return 0;
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    // As a double `most` rounds up to 2^64, which no longer fits, hence `>=` and not `>`. Below
    // that the fraction is dropped: 1536.7 gives 1536.
    if (rate >= static_cast<double>(most)) return most;
    return static_cast<std::uint64_t>(rate);
}

// Any phase not matched by a branch ends as Stopped, so a new kind of phase needs a branch of its
// own.
void take_phase(DownloadSnapshot& snapshot, const ToolJobStatus& job, const KnownToolError& known_error) {
    if (const auto* running = std::get_if<ToolJobStatus::Running>(&job.phase)) {
        // Merging is one of the states `transfer_is_finishing` accepts, whatever the byte counts
        // say.
        snapshot.status = running->post_processing ? DownloadStatus::Merging : DownloadStatus::Downloading;
    } else if (const auto* finished = std::get_if<ToolJobStatus::Finished>(&job.phase)) {
        snapshot.status = DownloadStatus::Complete;
        snapshot.path = finished->file;
    } else if (const auto* failed = std::get_if<ToolJobStatus::Failed>(&job.phase)) {
        snapshot.status = DownloadStatus::Failed;
        snapshot.error_text = failure_text(*failed, known_error);
    } else {
        snapshot.status = DownloadStatus::Stopped;
    }
}

}  // namespace

DownloadSnapshot tool_job_progress(const ToolJobStatus& job, const Item& row, const KnownToolError& known_error) {
    DownloadSnapshot snapshot;
    take_phase(snapshot, job, known_error);
    snapshot.size = job.total;
    snapshot.downloaded = job.downloaded;
    // A transfer that has no parts yet is treated like a job without one.
    if (job.transfer && !job.transfer->segments.empty()) {
        snapshot.segments = job.transfer->segments;
    } else if (job.total) {
        // One part from 0 to the total, with its cursor at the bytes received: 50 of 200 gives {0,
        // 50, 200}. The `min` keeps the cursor from passing the end when more arrives than was
        // announced, so 250 of 200 gives {0, 200, 200}. With no total there is no part.
        snapshot.segments.push_back({0, std::min(job.downloaded, *job.total), *job.total});
    }
    // The engine's record carries a rate as its connections' speeds: a job
    // that fetches its streams itself shows the connections that run, any
    // other job's own rate is one connection.
    if (job.transfer) {
        snapshot.connections = job.transfer->connections;
        snapshot.server = job.transfer->server;
    } else if (snapshot.status == DownloadStatus::Downloading) {
        // Made only while downloading, so a job without a transfer shows no connection or speed
        // once it is merging, complete, failed or stopped.
        engine::ConnectionInfo connection;
        connection.state = engine::ConnectionState{engine::ConnectionState::Receiving{}};
        connection.bytes = job.downloaded;
        connection.speed = whole_rate(job.rate);
        snapshot.connections.push_back(std::move(connection));
    }
    snapshot.url = row.url;
    snapshot.log = job.log;
    return snapshot;
}

}  // namespace harvel::model
