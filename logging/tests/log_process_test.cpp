// Whole processes that set up logging and log: every line of many threads
// reaches the files once and whole in the fixed layout, QRV_LOG chooses
// what is written, secrets are hidden, and a full disk costs lines, never
// the process.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "logging/init_logging.h"
#include "logging/log_file.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::logging {
namespace {

using namespace std::chrono_literals;
using harvel::testing::ChildProcess;
using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;

constexpr auto probe_limit = 180s;

struct ProbeRun {
    std::optional<int> exit;
    std::string output;  // standard output and error
};

ProbeRun run_probe(const TempFolder& temp, std::vector<std::string> args) {
    static int runs = 0;
    const auto output = temp.path() / ("probe-" + std::to_string(++runs) + ".out");
    args.insert(args.begin(), HARVEL_LOG_PROBE);
    auto child = ChildProcess::spawn(std::move(args), output);
    if (!child) return {std::nullopt, child.error()};
    const auto exit = child->wait_for_exit(probe_limit);
    return {exit, read_file(output)};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every file of the log name, oldest first.
std::vector<std::string> all_log_lines(const std::filesystem::path& logs) {
    std::vector<std::string> lines;
    for (int n = kept_log_files; n >= 0; --n) {
        const auto path = n == 0 ? log_file_path(logs, "qrv") : rotated_log_path(logs, "qrv", n);
        if (!std::filesystem::exists(path)) continue;
        for (std::string& line : lines_of(read_file(path))) lines.push_back(std::move(line));
    }
    return lines;
}

mode_t mode_of(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

const std::regex line_layout(
    R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z (TRACE|DEBUG| INFO| WARN|ERROR) +\S.* [\w:]+: )");

TEST(LogProcess, EightThreadsLeaveEveryLineOnceAndWhole) {
    const TempFolder temp;
    const auto data = temp.path() / "data";
    const ProbeRun run = run_probe(temp, {"lines", data, "8", "10000"});
    ASSERT_EQ(run.exit, 0) << run.output;
    ASSERT_NE(run.output.find("init=1\nflushed=1\n"), std::string::npos) << run.output;

    const std::regex line(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z  INFO worker-(\d) qrv::probe: line (\d) (\d+)$)");
    std::set<std::pair<int, int>> seen;
    std::size_t total = 0;
    for (const std::string& text : all_log_lines(data / "logs")) {
        ++total;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        EXPECT_EQ(match[1], match[2]) << text;
        EXPECT_TRUE(seen.emplace(std::stoi(match[2]), std::stoi(match[3])).second) << text;
    }
    EXPECT_EQ(total, 80'000u);
    EXPECT_EQ(seen.size(), 80'000u);
    EXPECT_TRUE(std::filesystem::exists(rotated_log_path(data / "logs", "qrv", 1)));
    EXPECT_EQ(mode_of(data / "logs"), 0700u);
    EXPECT_EQ(mode_of(log_file_path(data / "logs", "qrv")), 0600u);
}

TEST(LogProcess, LaterRunAppendsAndCountsWhatIsThere) {
    const TempFolder temp;
    const auto logs = temp.path() / "logs";
    ASSERT_EQ(run_probe(temp, {"lines", temp.path(), "1", "5"}).exit, 0);
    ASSERT_EQ(run_probe(temp, {"lines", temp.path(), "1", "5"}).exit, 0);
    const auto appended = lines_of(read_file(log_file_path(logs, "qrv")));
    ASSERT_EQ(appended.size(), 10u);
    EXPECT_TRUE(appended[4].ends_with("line 0 4") && appended[5].ends_with("line 0 0"));

    // 152 bytes from the limit: three lines of this probe do not fit.
    const std::string present = std::string(2'097'000 - 1, 'o') + "\n";
    write_file(log_file_path(logs, "qrv"), present);
    ASSERT_EQ(run_probe(temp, {"lines", temp.path(), "1", "3"}).exit, 0);
    const std::string rotated = read_file(rotated_log_path(logs, "qrv", 1));
    EXPECT_TRUE(rotated.starts_with(present));
    EXPECT_LE(rotated.size(), log_rotate_bytes);
    const auto current = lines_of(read_file(log_file_path(logs, "qrv")));
    ASSERT_FALSE(current.empty());
    EXPECT_TRUE(current.back().ends_with("line 0 2"));
    EXPECT_EQ(lines_of(rotated.substr(present.size())).size() + current.size(), 3u);
}

TEST(LogProcess, QrvLogChoosesTheLinesWritten) {
    const std::vector<std::string> builtin_present = {
        "qrv_remote info",
        "other warn",
        "other error",
        "qrv_crash::client info",
        "harvel::crashui info",
        "minidump_processor error",
        "translation catalog: probe row; row skipped"};
    const std::vector<std::string> builtin_absent = {
        "qrv_remote debug", "other info", "minidump_processor warn", "harvel::crashui debug"};
    struct Case {
        std::optional<std::string> filter;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {std::nullopt, builtin_present, builtin_absent},
        {"qrv=loud", builtin_present, builtin_absent},
        {"", builtin_present, builtin_absent},
        {"debug",
         {"other debug", "qrv_remote debug", "minidump_processor debug", "row skipped"},
         {"other trace", "qrv_remote trace"}},
        {"weft_i18n=off,warn,harvel=trace",
         {"other warn", "harvel::crashui trace"},
         {"row skipped", "other info", "qrv_remote info"}},
    };
    for (const Case& c : cases) {
        const TempFolder temp;
        std::vector<std::string> args;
        if (c.filter) args = {"--filter", *c.filter};
        args.insert(args.end(), {"levels", temp.path()});
        const ProbeRun run = run_probe(temp, args);
        ASSERT_EQ(run.exit, 0) << run.output;
        ASSERT_NE(run.output.find("flushed=1"), std::string::npos) << run.output;
        const std::string log = read_file(log_file_path(temp.path() / "logs", "qrv"));
        const std::string label = c.filter.value_or("(unset)");
        for (const std::string& text : c.present)
            EXPECT_NE(log.find(text), std::string::npos) << label << ": " << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(log.find(text), std::string::npos) << label << ": " << text;
    }
}

TEST(LogProcess, LayoutAlignsThreadNamesAndHidesSecrets) {
    const TempFolder temp;
    ASSERT_EQ(run_probe(temp, {"layout", temp.path()}).exit, 0);
    const auto lines = lines_of(read_file(log_file_path(temp.path() / "logs", "qrv")));
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_search(line, line_layout)) << line;
    constexpr std::size_t after_level = 34;  // time, blank, level, blank
    EXPECT_EQ(lines[0].substr(after_level), "main qrv::probe: a");
    EXPECT_EQ(lines[1].substr(after_level), "long-thread-nm qrv::probe: b");
    EXPECT_EQ(lines[2].substr(after_level), "          main qrv::probe: c");
    EXPECT_TRUE(std::regex_match(lines[3].substr(after_level),
                                 std::regex(R"(ThreadId\(\d\d+\) qrv::probe: d)")))
        << lines[3];
    EXPECT_EQ(lines[4].substr(after_level),
              "          main qrv::probe: e https://u:***@h/p?token=***&x=1");
}

TEST(LogProcess, SetUpHappensOnceAndAFailureLeavesTheProcessRunning) {
    const TempFolder temp;
    ProbeRun run = run_probe(temp, {"twice", temp.path()});
    EXPECT_EQ(run.exit, 0);
    EXPECT_NE(run.output.find("init=1\nsecond=0\n"), std::string::npos) << run.output;

    const auto not_a_folder = temp.write("plain-file", "x");
    run = run_probe(temp, {"twice", not_a_folder});
    EXPECT_EQ(run.exit, 0);
    EXPECT_NE(run.output.find("init=0\nsecond=0\n"), std::string::npos) << run.output;
}

TEST(FlushLog, WithoutLoggingSetUpAnswersAtOnce) { EXPECT_TRUE(flush_log(0ms)); }

// A 64 KiB tmpfs of its own, mounted in a private mount namespace so that
// nothing outside the probe sees it.
TEST(LogProcess, FullDiskDropsLinesWhileFlushesStillAnswer) {
    const auto unshare = harvel::testing::find_program("unshare");
    if (!unshare) GTEST_SKIP() << "unshare is not installed";
    const TempFolder temp;
    const auto data = temp.path() / "small";
    std::filesystem::create_directory(data);
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77; echo mounted; exec \"$2\" fill \"$1\" "
        "3000";
    std::vector<std::string> prefix = {*unshare, "--mount"};
    if (::geteuid() != 0) prefix = {*unshare, "--user", "--map-root-user", "--mount"};
    std::vector<std::string> args = prefix;
    args.insert(args.end(), {"sh", "-c", script, "sh", data, HARVEL_LOG_PROBE});
    const auto output = temp.path() / "fill.out";
    auto child = ChildProcess::spawn(args, output);
    ASSERT_TRUE(child) << child.error();
    const auto exit = child->wait_for_exit(probe_limit);
    const std::string printed = read_file(output);
    if (exit != 0 && printed.find("mounted\n") == std::string::npos) {
        GTEST_SKIP() << "mounting a tmpfs is refused here: " << printed;
    }
    ASSERT_EQ(exit, 0) << printed;
    EXPECT_NE(printed.find("flushes=30 answered=30"), std::string::npos) << printed;
    // 3000 lines of about 120 bytes cannot fit: the files hold what did.
    std::uintmax_t stored = 0;
    std::smatch match;
    for (auto it = printed.cbegin();
         std::regex_search(it, printed.cend(), match, std::regex(R"(file \S+ (\d+))"));
         it = match.suffix().first) {
        stored += std::stoull(match[1]);
    }
    EXPECT_GT(stored, 0u);
    EXPECT_LE(stored, 64u * 1024u);
}

}  // namespace
}  // namespace harvel::logging
