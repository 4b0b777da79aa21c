// Entering the command line: when `--cli` chooses it, commands reaching their
// executors, failures as text or JSON, exit codes, and a launcher gone.

#include "cli/entry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "cli/failure_output.h"
#include "cli/launcher_watch.h"
#include "cli/parse.h"
#include "cli/runtime.h"

namespace harvel::cli {
namespace {

using Args = std::vector<std::string>;

TEST(TakeCliArguments, OnlyTheFirstArgumentChoosesTheCommandLine) {
    struct Case {
        Args arguments;  // program path first
        bool chosen;
        std::optional<std::uint32_t> pid;
    };
    // A number may carry a plus sign and must fit 32 bits: 4294967295 is the largest accepted. A
    // bad number does not merely drop the pid, it means the command line is not chosen at all. The
    // flag is matched exactly, in lower case and in first place only.
    const Case cases[] = {
        {{"harvel", "--cli", "status"}, true, std::nullopt},
        {{"harvel", "--cli=812", "status"}, true, 812},
        {{"harvel", "--cli=+77", "status"}, true, 77},
        {{"harvel", "--cli=4294967295"}, true, 4294967295u},
        {{"harvel", "--cli"}, true, std::nullopt},
        {{"harvel", "--cli=4294967296", "status"}, false, std::nullopt},
        {{"harvel", "--cli=-7", "status"}, false, std::nullopt},
        {{"harvel", "--cli=", "status"}, false, std::nullopt},
        {{"harvel", "--cli=+", "status"}, false, std::nullopt},
        {{"harvel", "--cli=7x", "status"}, false, std::nullopt},
        {{"harvel", "--clix", "status"}, false, std::nullopt},
        {{"harvel", "--CLI", "status"}, false, std::nullopt},
        {{"harvel", "status", "--cli"}, false, std::nullopt},
        {{"harvel", "--cli\xff"}, false, std::nullopt},
        {{"harvel"}, false, std::nullopt},
        {{}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto taken = take_cli_arguments(c.arguments);
        // Guards the rows with no second argument, where arguments[1] would be out of range.
        const std::string line = c.arguments.size() > 1 ? c.arguments[1] : "(none)";
        ASSERT_EQ(taken.has_value(), c.chosen) << line;
        if (!taken) continue;
        EXPECT_EQ(taken->launcher_pid, c.pid) << line;
        // The program path and the flag are both removed, so the parser gets the subcommand first.
        // With `harvel --cli` alone the range is empty.
        EXPECT_EQ(taken->args, Args(c.arguments.begin() + 2, c.arguments.end())) << line;
    }
}

TEST(FailureOutput, TextOnStandardErrorOrOneJsonLine) {
    struct Case {
        CommandError error;
        bool json;
        ConsoleText output;
    };
    // One cause is listed without a number, several are numbered from 0, and a cause's second line
    // is indented to stay under its first. JSON joins message and causes with ": " on standard
    // output, escaped to remain one line. A reported error yields empty text in both modes, so it
    // is not shown twice.
    const Case cases[] = {
        {CommandError("the download failed"), false, {Stream::Err, "Error: the download failed\n"}},
        {CommandError("the download failed", {"connection refused"}),
         false,
         {Stream::Err, "Error: the download failed\n\nCaused by:\n    connection refused\n"}},
        {CommandError("outer", {"middle", "inner\nsecond line"}),
         false,
         {Stream::Err,
          "Error: outer\n\nCaused by:\n    0: middle\n    1: inner\n       second line\n"}},
        {CommandError("multi\nline"), false, {Stream::Err, "Error: multi\nline\n"}},
        {CommandError("the download failed", {"connection refused"}),
         true,
         {Stream::Out, "{\"error\":\"the download failed: connection refused\"}\n"}},
        {CommandError("say \"x\"\t"), true, {Stream::Out, "{\"error\":\"say \\\"x\\\"\\t\"}\n"}},
        {CommandError::reported(), false, {Stream::Err, ""}},
        {CommandError::reported(), true, {Stream::Err, ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure_output(c.error, c.json), c.output) << c.error.message();
    }
    EXPECT_EQ(CommandError::reported().message(), "reported");
}

Cli parsed(const Args& args) {
    auto cli = parse_cli(args);
    // Not fatal, because a function that returns a value cannot use ASSERT. The empty Cli below
    // lets the caller finish after the failure is recorded.
    EXPECT_TRUE(cli.has_value());
    return cli ? std::move(*cli) : Cli{};
}

CommandOutcome run(const Args& args, const CommandTable& table) {
    auto runtime = command_runtime();
    EXPECT_TRUE(runtime.has_value());
    // The task is only driven to its end by block_on. Table and runtime must live until then,
    // which holds because this function waits for the outcome before it returns.
    auto task = run_cli_command(parsed(args), nullptr, table);
    return (*runtime)->block_on(std::move(task));
}

// Written by record_get while the command runs and read by the test after run() has returned, so
// it needs no locking.
struct SeenGet {
    std::string url;
    bool json = false;
};

asio::awaitable<CommandOutcome> record_get(SeenGet* seen, CliCommand::Get get,
                                           CommandContext context) {
    // The record and the context are taken by value, so they live in the coroutine's frame. Only
    // `seen` points outside, at a local of the test that outlasts the run.
    seen->url = get.url.text();
    seen->json = context.json;
    co_return CommandOutcome{};
}

asio::awaitable<CommandOutcome> succeed() { co_return CommandOutcome{}; }

asio::awaitable<CommandOutcome> fail_with(std::string message) {
    co_return std::unexpected(CommandError(std::move(message)));
}

asio::awaitable<CommandOutcome> throw_runtime_error() {
    // The co_return after the throw is never reached but makes this function a coroutine. Without
    // it the exception would leave the call itself, instead of surfacing when the task is awaited.
    throw std::runtime_error("the disk is full");
    co_return CommandOutcome{};
}

TEST(CommandFrame, CommandsWithoutAnExecutorFailClearly) {
    // An empty table: each command still parses, then has nothing to carry it out.
    const CommandTable none;
    for (const Args& args : {Args{"get", "https://a.example/"}, Args{"--json", "status"},
                             Args{"resume", "f.qrv.json"}, Args{"pause", "1"}}) {
        const CommandOutcome outcome = run(args, none);
        ASSERT_FALSE(outcome.has_value()) << args.back();
        // The message names the subcommand, which comes second when --json leads.
        const std::string name = args.front() == "--json" ? args[1] : args.front();
        EXPECT_EQ(outcome.error().message(), "`" + name + "` is not available in this build yet");
        // Not marked as reported, so the failure is still printed for the user.
        EXPECT_FALSE(outcome.error().is_reported());
    }
}

TEST(CommandFrame, APluggedExecutorGetsItsOwnRecordAndTheContext) {
    SeenGet seen;
    CommandTable table;
    // The lambda is a plain function that hands its capture to record_get as an argument. A
    // coroutine lambda would reach the capture through the lambda object, which has to outlive
    // every suspension.
    table.on<CliCommand::Get>([&seen](CliCommand::Get get, CommandContext context) {
        return record_get(&seen, std::move(get), context);
    });
    table.on<CliCommand::Resume>(
        [](CliCommand::Resume, CommandContext) { return fail_with("no state file"); });
    table.on<CliCommand::Status>(
        [](CliCommand::Status, CommandContext) { return throw_runtime_error(); });

    EXPECT_TRUE(run({"--json", "get", "https://a.example/f"}, table).has_value());
    EXPECT_EQ(seen.url, "https://a.example/f");
    EXPECT_TRUE(seen.json);

    const CommandOutcome failed = run({"resume", "x.qrv.json"}, table);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message(), "no state file");

    // An exception that escapes an executor becomes an ordinary command error with its what()
    // text, so it gets an exit code and a message like any other failure.
    const CommandOutcome thrown = run({"status"}, table);
    ASSERT_FALSE(thrown.has_value());
    EXPECT_EQ(thrown.error().message(), "the disk is full");

    // Plugging in some commands does not change the answer for one that is still without an
    // executor.
    const CommandOutcome other = run({"pair"}, table);
    ASSERT_FALSE(other.has_value());
    EXPECT_EQ(other.error().message(), "`pair` is not available in this build yet");
}

TEST(RunCli, ExitCodesOfTheWholeRun) {
    CommandTable table;
    table.on<CliCommand::Status>([](CliCommand::Status, CommandContext) { return succeed(); });
    // Zero for success, one for a command that failed, here for want of an executor. --version
    // succeeds with no executor in the table, and `get` without its address is a usage error,
    // which has its own code, two.
    EXPECT_EQ(run_cli({"status"}, nullptr, table), 0);
    EXPECT_EQ(run_cli({"pair"}, nullptr, table), 1);
    EXPECT_EQ(run_cli({"--version"}, nullptr, table), 0);
    EXPECT_EQ(run_cli({"get"}, nullptr, table), 2);
}

// The watched process is a child of this test, so the watch sees it end
// even before it is reaped.
TEST(LauncherWatch, EndsTheProcessWithCodeOneWhenTheLauncherEnds) {
    // The threadsafe style runs the test program afresh for the child. A plain fork copies only
    // the calling thread, which is risky when earlier tests in this process have started others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The whole block runs in the child, so the exit forced by the watch does not end the test
    // run. ExitedWithCode(1) matches a normal exit only, which is why death by the alarm's signal
    // counts as a failure.
    EXPECT_EXIT(
        {
            const pid_t launcher = fork();
            if (launcher == 0) {
                // pause() returns whenever a handled signal arrives, so it is looped. The forked
                // process must never leave this branch and run the watch code meant for its
                // parent.
                for (;;) pause();
            }
            watch_launcher(static_cast<std::uint32_t>(launcher));
            kill(launcher, SIGKILL);
            // Should the watch miss the end, the alarm ends this process
            // with a signal rather than leave the test hanging.
            alarm(60);
            for (;;) pause();
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace harvel::cli
