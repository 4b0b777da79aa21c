#include "tools/proc/tool_child.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "i18n/text_pieces.h"
#include "platform/programs/run_to_end.h"
#include "tools/proc/tool_environment.h"

namespace harvel::tools {
namespace {

// Reads the error stream to its end, a read error or a line that is not
// UTF-8, whichever comes first.
void read_errors(int fd, const std::shared_ptr<ErrorLines>& lines) {
    ErrorLineSplitter splitter(*lines);
    char buffer[error_read_buffer];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (!splitter.feed(std::string_view(buffer, static_cast<std::size_t>(got)))) break;
    }
    splitter.end();
    ::close(fd);
    lines->finish();
}

}  // namespace

bool ErrorLineSplitter::feed(std::string_view bytes) {
    if (!readable_) return false;
    pending_.append(bytes);
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = pending_.substr(start, end - start);
        if (line.ends_with('\r')) line.pop_back();
        if (!i18n::is_utf8(line)) {
            readable_ = false;
            pending_.clear();
            return false;
        }
        lines_.add(std::move(line));
    }
    pending_.erase(0, start);
    return true;
}

void ErrorLineSplitter::end() {
    if (!readable_ || pending_.empty()) return;
    if (pending_.ends_with('\r')) pending_.pop_back();
    if (i18n::is_utf8(pending_)) lines_.add(std::move(pending_));
    pending_.clear();
}

void ErrorLines::add(std::string line) {
    if (line.starts_with("WARNING:")) {
        const std::lock_guard lock(warnings_mutex);
        if (warnings.size() < most_warnings)
            warnings.emplace_back(i18n::trim_unicode_space(std::string_view(line).substr(8)));
    }
    const std::lock_guard lock(ring_mutex);
    if (ring.size() >= error_ring_lines) ring.pop_front();
    ring.push_back(std::move(line));
}

void ErrorLines::finish() {
    {
        const std::lock_guard lock(done_mutex);
        done = true;
    }
    done_changed.notify_all();
}

void ToolChild::wait_stderr() const {
    std::unique_lock lock(lines_->done_mutex);
    lines_->done_changed.wait_for(lock, error_reader_wait, [&] { return lines_->done; });
}

std::vector<std::string> ToolChild::warnings() const {
    const std::lock_guard lock(lines_->warnings_mutex);
    return lines_->warnings;
}

ErrorRing ToolChild::last_lines() const {
    const std::lock_guard lock(lines_->ring_mutex);
    return lines_->ring;
}

std::string failure_message(const ErrorRing& ring, const std::vector<std::string>& warnings) {
    if (ring.empty()) return std::string(no_reason_message);
    const std::string chosen = last_error_line(ring).value_or(ring.back());
    std::string message(i18n::trim_unicode_space(without_prefixes(chosen, "ERROR:")));
    std::optional<std::string> note;
    const auto cookie = std::ranges::find_if(warnings, [&](const std::string& warning) {
        return is_cookie_store_error(warning) && warning != message && message.find(warning) == std::string::npos;
    });
    if (cookie != warnings.end()) {
        note = *cookie;
    } else {
        note = other_error_line(ring, message);
    }
    if (note) message += " (" + *note + ")";
    return message;
}

ProcError ToolChild::collect_error_lines() const {
    wait_stderr();
    // The ring's lock is held while the warnings are taken, never the other way.
    const std::lock_guard ring_lock(lines_->ring_mutex);
    const std::lock_guard warnings_lock(lines_->warnings_mutex);
    return ProcError{ProcError::Failed{tool_, failure_message(lines_->ring, lines_->warnings)}};
}

std::expected<ToolChild, ProcError> spawn_tool(ToolCommand command, std::string tool) {
    prepare_tool_environment(command);
    platform::GroupedStart start{std::move(command.arguments), child_environment(command, platform::inherited_environment()),
                                 std::move(command.working_folder), command.input_pipe};
    auto process = platform::ChildGroup::start(start);
    if (!process) return std::unexpected(ProcError{ProcError::StartFailed{tool, process.error().message()}});
    auto lines = std::make_shared<ErrorLines>();
    const int errors = process->take_errors();
    std::thread([errors, lines] {
        ::pthread_setname_np(::pthread_self(), "tool-stderr");
        read_errors(errors, lines);
    }).detach();
    return ToolChild(std::move(*process), std::move(tool), std::move(lines));
}

}  // namespace harvel::tools
