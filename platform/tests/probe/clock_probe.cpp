// Runs the process's clock under the zone named by its first argument and
// prints what it says of each local time that follows ("2024-11-03T01:30"):
// the offset in force at start, then one line per time. The zone is set
// before any thread exists, which only a process of its own allows.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/clock/local_clock.h"

using namespace harvel::platform::clock;

namespace {

constexpr int answer_polls = 1000;
constexpr std::chrono::milliseconds poll_gap{10};

std::optional<LocalKey> key_of(const char* text) {
    std::tm fields{};
    if (strptime(text, "%Y-%m-%dT%H:%M", &fields) == nullptr) return std::nullopt;
    const std::time_t as_utc = timegm(&fields);
    const std::int64_t days = as_utc / 86'400 - (as_utc % 86'400 < 0 ? 1 : 0);
    return LocalKey{.days = days, .seconds = static_cast<std::uint32_t>(as_utc - days * 86'400),
                    .nanoseconds = 0};
}

std::string described(const Resolution& answer) {
    switch (answer.kind) {
        case Resolution::Kind::Unique: return "unique " + std::to_string(answer.earlier);
        case Resolution::Kind::Ambiguous:
            return "ambiguous " + std::to_string(answer.earlier) + " " + std::to_string(answer.later);
        case Resolution::Kind::Skipped: return "skipped";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    setenv("TZ", argv[1], 1);
    LocalClock& clock = local_clock();
    for (int poll = 0; poll < answer_polls && !clock.now_local_if_known(); ++poll)
        std::this_thread::sleep_for(poll_gap);
    std::printf("offset %d\n", clock.offset());
    for (int at = 2; at < argc; ++at) {
        const auto key = key_of(argv[at]);
        if (!key) return 2;
        std::optional<Resolution> answer = clock.resolve_local(*key);
        for (int poll = 0; poll < answer_polls && !answer; ++poll) {
            std::this_thread::sleep_for(poll_gap);
            answer = clock.resolve_local(*key);
        }
        std::printf("%s %s\n", argv[at], answer ? described(*answer).c_str() : "unanswered");
    }
    return 0;
}
