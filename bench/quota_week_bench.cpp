// The download-volume limit's usage record over a simulated week of frames
// of a window-less program that downloads all the time with the limit off:
// four frames a second, each bringing bytes, through the same call the
// frame tick makes. The figures are the record's entries and the heap in
// use at the end of each day; they stay flat once the first window passed.

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/queues/quota.h"
#include "model/records/item.h"

namespace {

using namespace std::chrono_literals;
using harvel::app::Quota;

constexpr auto frame_gap = 250ms;
constexpr int days = 7;
constexpr std::uint64_t bytes_per_frame = 64 * 1024;
// The settings' default window: five hours.
constexpr std::chrono::seconds window = 5h;

}  // namespace

int main() {
    std::vector<harvel::model::Item> rows;
    rows.push_back(harvel::model::Item::create(1, *harvel::engine::Url::parse("http://127.0.0.1:9/week.bin"),
                                               "/tmp/week.bin", {}));
    rows.back().job = harvel::model::ItemJob::create(std::make_shared<int>(0), 0);
    Quota quota;
    Quota::Instant now = Quota::Instant{} + 24h;
    const auto frames_per_day = static_cast<long>(std::chrono::hours(24) / frame_gap);
    std::printf("day  entries  heap in use (KiB)\n");
    for (int day = 1; day <= days; ++day) {
        for (long frame = 0; frame < frames_per_day; ++frame) {
            now += frame_gap;
            rows.back().downloaded += bytes_per_frame;
            quota.record_usage(rows, true, now, window);
        }
        std::printf("%3d  %7zu  %17zu\n", day, quota.entries.size(), mallinfo2().uordblks / 1024);
    }
    return 0;
}
