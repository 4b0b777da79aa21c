// A short list is not split: starting a thread costs more than its rows.
// A helper that cannot be started leaves its run to the caller.

#include "model/store/detail/split_work.h"

#include <pthread.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "model/secrets/raw_secrets.h"

namespace harvel::model::store::detail {

namespace {

// Reading every row is bound by memory more than by the processor, and
// more runs went on helping up to about eight; at most half the cores are
// taken, as the machine is shared with the downloads.
constexpr std::size_t most_runs = 8;
constexpr std::size_t least_per_run = 2048;
constexpr const char* helper_name = "list rows";

// The helpers end before the data they work on does, on every way out.
struct JoinAll {
    std::vector<std::thread>& helpers;
    ~JoinAll() {
        for (std::thread& helper : helpers) helper.join();
    }
};

}  // namespace

void split_work(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency() / 2);
    const std::size_t runs = std::min({most_runs, cores, std::max<std::size_t>(1, count / least_per_run)});
    if (runs <= 1) {
        work(0, count);
        return;
    }
    const std::size_t per_run = (count + runs - 1) / runs;
    const bool raw = secrets::raw_secrets();
    std::vector<std::thread> helpers;
    const JoinAll join{helpers};
    std::vector<std::pair<std::size_t, std::size_t>> left_over;
    for (std::size_t begin = per_run; begin < count; begin += per_run) {
        const std::size_t end = std::min(count, begin + per_run);
        try {
            helpers.emplace_back([&work, raw, begin, end] {
                ::pthread_setname_np(::pthread_self(), helper_name);
                std::optional<secrets::RawSecrets> as_caller;
                if (raw) as_caller.emplace();
                work(begin, end);
            });
        } catch (const std::system_error&) {
            left_over.emplace_back(begin, end);
        }
    }
    work(0, std::min(count, per_run));
    for (const auto& [begin, end] : left_over) work(begin, end);
}

}  // namespace harvel::model::store::detail
