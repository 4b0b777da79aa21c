// The crash monitor's command line: which argument lists make a monitor
// start, and every way a start falls back to an ordinary one.

#include "crash/monitor_args.h"

#include <gtest/gtest.h>

namespace harvel::crash {
namespace {

using Args = std::vector<std::string>;

// Complete and valid but for the pid, so a refusal can only come from the pid.
std::vector<std::string> start_with_pid(const std::string& pid) {
    return {"harvel", "--crash-monitor", "S", "--data", "D", "--parent", pid};
}

TEST(MonitorArgs, ProcessIdsReadAsUnsigned32BitDecimal) {
    struct Case {
        std::string pid;
        std::optional<std::uint32_t> read;
    };
    // One leading plus and leading zeros are accepted, a minus is not, even in -0. 4294967295 is
    // the largest 32-bit value and is read; one more gives no arguments at all instead of wrapping
    // to 0.
    const Case cases[] = {
        {"7", 7},
        {"+7", 7},
        {"0007", 7},
        {"0", 0},
        {"4294967295", 4294967295u},
        {"4294967296", {}},
        {"-7", {}},
        {"-0", {}},
        {"+", {}},
        {"-", {}},
        {"", {}},
        {" 7", {}},
        {"7 ", {}},
        {"7a", {}},
        {"0x7", {}},
        {"++7", {}},
        {"99999999999999999999999", {}},
    };
    for (const Case& c : cases) {
        const auto args = parse_monitor_args(start_with_pid(c.pid));
        if (!c.read) {
            EXPECT_FALSE(args) << c.pid;
            continue;
        }
        ASSERT_TRUE(args) << c.pid;
        EXPECT_EQ(args->parent, *c.read) << c.pid;
    }
}

TEST(MonitorArgs, SwitchesAnywhereFirstOccurrenceAndExactNames) {
    const MonitorArgs usual{"S", "D", 7};
    struct Case {
        Args args;
        std::optional<MonitorArgs> read;
    };
    // A switch takes the next argument as its value, whatever it looks like: in --crash-monitor
    // --data D the first value is --data, and the search for --data still finds D. An empty value
    // counts, a missing one refuses the whole line. Of two --data the first wins, but --data=X is
    // another name and is passed over.
    const Case cases[] = {
        {{"harvel"}, {}},
        {{"harvel", "--data", "D", "--parent", "7", "--crash-monitor"}, {}},
        {{"harvel", "--crash-monitor", "S", "--parent", "7"}, {}},
        {{"harvel", "--crash-monitor", "S", "--data", "D"}, {}},
        {{"harvel", "--crash-monitor", "S", "--parent", "7", "--data"}, {}},
        {{"harvel", "--crash-monitor", "S", "--data", "D", "--parent"}, {}},
        {{"harvel", "--parent", "7", "--data", "D", "--crash-monitor", "S"}, usual},
        {{"harvel", "--crash-monitor", "S", "--data", "D", "--parent", "7", "--data", "E"}, usual},
        {{"harvel", "--crash-monitor=S", "--data=D", "--parent", "7"}, {}},
        {{"harvel", "--Crash-Monitor", "S", "--data", "D", "--parent", "7"}, {}},
        {{"harvel", "--data=X", "--crash-monitor", "S", "--data", "D", "--parent", "7"}, usual},
        {{"harvel", "--crash-monitor", "", "--data", "", "--parent", "7"}, MonitorArgs{"", "", 7}},
        {{"harvel", "--crash-monitor", "--data", "D", "--parent", "7"},
         MonitorArgs{"--data", "D", 7}},
        {{"--crash-monitor", "S", "--data", "D", "--parent", "7"}, usual},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Brackets show where each argument begins and ends, and make an empty one visible as [].
        for (const auto& arg : c.args) shown += "[" + arg + "]";
        EXPECT_EQ(parse_monitor_args(c.args), c.read) << shown;
    }
}

}  // namespace
}  // namespace harvel::crash
