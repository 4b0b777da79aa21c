// One line at a time: a line longer than one read gets room for the longest
// line at once, so growing never holds two large buffers, and bytes past the
// line feed are kept for the next.

#include "ipc/detail/line_reader.h"

#include <algorithm>
#include <span>

namespace harvel::ipc::detail {

ReadSome LineReader::read_within_deadline() {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(deadline_ - steady_clock::now());
    if (left <= milliseconds::zero()) return ReadSome{ReadEnd::WaitOver, 0, 0};
    // A zero wait would wait for ever.
    (void)set_read_wait(handle_, std::clamp(left, milliseconds(1), read_wait));
    const ReadSome read = read_some(handle_, std::span(buffer_));
    if (read.end == ReadEnd::Data && !heard_first_) {
        heard_first_ = true;
        deadline_ = std::min(deadline_, steady_clock::now() + time_after_first_byte);
        if (heard_) heard_();
    }
    return read;
}

LineRead LineReader::next() {
    std::string line = std::move(pending_);
    pending_.clear();
    std::size_t searched = 0;
    for (;;) {
        if (const std::size_t feed = line.find('\n', searched); feed != std::string::npos) {
            pending_.assign(line, feed + 1);
            line.resize(feed);
            break;
        }
        searched = line.size();
        if (closed_) break;
        if (line.size() > line_limit) return {LineEnd::TooLarge, {}};
        if (std::chrono::steady_clock::now() >= deadline_) return {LineEnd::TooLate, {}};
        const ReadSome read = read_within_deadline();
        if (read.end == ReadEnd::WaitOver) continue;
        if (read.end == ReadEnd::Failed) return {LineEnd::Silent, {}};
        if (read.end == ReadEnd::Closed) {
            closed_ = true;
            break;
        }
        // A line that outgrows one read gets room for the longest at once:
        // growing step by step would hold the old and the new buffer
        // together for a moment, near twice the line. A request that fits
        // one read takes only its own size: eight clients adding at once
        // held 8 MiB of lines reserved at the limit.
        if (line.size() + read.bytes > read_buffer_size) line.reserve(line_limit + read_buffer_size);
        line.append(buffer_.data(), read.bytes);
    }
    if (line.size() > line_limit) return {LineEnd::TooLarge, {}};
    return {LineEnd::Line, std::move(line)};
}

}  // namespace harvel::ipc::detail
