// The launcher as a built program: copies of it in test folders, beside a
// stand-in `harvel` (tests/fake_app) or the real one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/pty_process.h"
#include "testing/temp_folder.h"

extern char** environ;

namespace harvel::launcher {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

struct Finished {
    pid_t pid = 0;
    int code = -1;  // the exit code, or 128 and the signal
    std::string out;
    std::string err;
};

int exit_code(int status) {
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

std::vector<char*> argument_vector(Args& texts) {
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs `program` (started as `argv0`) to its end, output into files.
Finished run(const fs::path& program, Args args, std::string argv0 = {}) {
    const testing::TempFolder outputs;
    const fs::path out = outputs.path() / "out";
    const fs::path err = outputs.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Args texts{argv0.empty() ? program.native() : argv0};
    texts.insert(texts.end(), args.begin(), args.end());
    auto argv = argument_vector(texts);
    Finished finished;
    const int failure =
        posix_spawn(&finished.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(failure, 0) << program;
    if (failure != 0) return finished;
    int status = 0;
    while (waitpid(finished.pid, &status, 0) < 0 && errno == EINTR) {
    }
    finished.code = exit_code(status);
    finished.out = testing::read_file(out);
    finished.err = testing::read_file(err);
    return finished;
}

// A folder with a copy of the launcher and, unless told not to, the
// stand-in app beside it.
class LauncherCopy {
public:
    explicit LauncherCopy(bool with_app = true, std::string_view subfolder = {}) {
        folder_ = subfolder.empty() ? temp_.path() : temp_.path() / subfolder;
        fs::create_directories(folder_);
        fs::copy_file(HARVEL_LAUNCHER_PROGRAM, launcher());
        if (with_app) fs::copy_file(HARVEL_FAKE_APP, app());
    }

    const fs::path& folder() const { return folder_; }
    fs::path launcher() const { return folder_ / "harvel-cli"; }
    fs::path app() const { return folder_ / "harvel"; }

private:
    testing::TempFolder temp_;
    fs::path folder_;
};

std::vector<std::string> split_at_nul(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    return parts;
}

TEST(Launcher, PassesTheArgumentsUnchangedAfterItsProcessId) {
    const LauncherCopy copy;
    const Args args{"echo",      "",       "two words", "say \"hi\"", "ends\\\\", "\\\"",
                    "caf\u00e9", "--json", "--",        "-x",         "tab\there"};
    const Finished finished = run(copy.launcher(), args);
    ASSERT_EQ(finished.code, 0) << finished.err;
    Args expected{copy.app().native(), "--cli=" + std::to_string(finished.pid)};
    expected.insert(expected.end(), args.begin(), args.end());
    EXPECT_EQ(split_at_nul(finished.out), expected);
    EXPECT_EQ(finished.err, "");
}

TEST(Launcher, EndsWithTheAppsExitCode) {
    struct Case {
        Args args;
        int code;
    };
    const Case cases[] = {
        {{"exit", "0"}, 0},         {{"exit", "1"}, 1},     {{"exit", "2"}, 2},
        {{"exit", "101"}, 101},     {{"exit", "255"}, 255}, {{"signal", "15"}, 128 + 15},
        {{"signal", "9"}, 128 + 9},
    };
    const LauncherCopy copy;
    for (const Case& c : cases) {
        EXPECT_EQ(run(copy.launcher(), c.args).code, c.code) << c.args[0] << " " << c.args[1];
    }
}

TEST(Launcher, SaysSoWhenNoAppIsBesideIt) {
    const std::string message = "the app's program (harvel) isn't next to harvel-cli";
    struct Case {
        Args args;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--json", "get"}, "{\"error\":\"" + message + "\"}\n", ""},
        {{"get", "x", "--json"}, "{\"error\":\"" + message + "\"}\n", ""},
        {{"get", "--", "--json"}, "{\"error\":\"" + message + "\"}\n", ""},
        {{"get", "-o", "--json"}, "{\"error\":\"" + message + "\"}\n", ""},
        {{"get"}, "", "Error: " + message + "\n"},
        {{"--JSON"}, "", "Error: " + message + "\n"},
        {{"--json=1"}, "", "Error: " + message + "\n"},
        {{"-json"}, "", "Error: " + message + "\n"},
    };
    const LauncherCopy missing(false);
    const LauncherCopy folder_instead(false);
    fs::create_directory(folder_instead.app());
    for (const LauncherCopy* copy : {&missing, &folder_instead}) {
        for (const Case& c : cases) {
            const Finished finished = run(copy->launcher(), c.args);
            EXPECT_EQ(finished.code, 1) << c.args[0];
            EXPECT_EQ(finished.out, c.out) << c.args[0];
            EXPECT_EQ(finished.err, c.err) << c.args[0];
        }
    }
}

TEST(Launcher, NamesTheProgramItCannotStart) {
    // A folder name with a quote, a backslash, an escape character and a
    // byte that is no UTF-8.
    const LauncherCopy copy(false, "q\"b\\c\x1b\xff");
    testing::write_file(copy.app(), "not a program");
    fs::permissions(copy.app(), fs::perms::owner_read | fs::perms::owner_write);
    const std::string base = copy.folder().parent_path().native();
    const std::string problem = " (Permission denied (os error 13))";

    const Finished text = run(copy.launcher(), {"get"});
    EXPECT_EQ(text.code, 1);
    EXPECT_EQ(text.err,
              "Error: can't start " + base + "/q\"b\\c\x1b\uFFFD/harvel" + problem + "\n");
    EXPECT_EQ(text.out, "");

    const Finished json = run(copy.launcher(), {"--json", "get"});
    EXPECT_EQ(json.code, 1);
    EXPECT_EQ(json.out, "{\"error\":\"can't start " + base + "/q\\\"b\\\\c\\u001b\uFFFD/harvel" +
                            problem + "\"}\n");
    EXPECT_EQ(json.err, "");
}

TEST(Launcher, PrefersTheFolderItWasStartedFromOverItsOwnFile) {
    // `linked` holds a link to the launcher in `real`; the system reports
    // the launcher's file in `real`.
    struct Case {
        bool app_in_linked;
        bool app_in_real;
        std::string_view used;  // the folder whose app runs
    };
    const Case cases[] = {
        {true, false, "linked"},
        {false, true, "real"},
        {true, true, "linked"},
    };
    for (const Case& c : cases) {
        const LauncherCopy real(c.app_in_real, "real");
        const fs::path linked = real.folder().parent_path() / "linked";
        fs::create_directory(linked);
        fs::create_symlink(real.launcher(), linked / "harvel-cli");
        if (c.app_in_linked) fs::copy_file(HARVEL_FAKE_APP, linked / "harvel");
        const fs::path started = linked / "harvel-cli";
        const Finished finished = run(started, {"echo"}, started.native());
        ASSERT_EQ(finished.code, 0) << c.used << ": " << finished.err;
        const auto argv = split_at_nul(finished.out);
        ASSERT_FALSE(argv.empty());
        EXPECT_EQ(fs::path(argv.front()).parent_path().filename(), c.used);
    }
}

// The app, started through the launcher, in `mode`, its standard input and
// output on pipes; the launcher started with the signals in `ignored` set to
// be ignored, as a shell does for background jobs and nohup for SIGHUP.
class HeldApp {
public:
    HeldApp(const LauncherCopy& copy, std::string mode, const std::vector<int>& ignored = {}) {
        int to_app[2];
        int from_app[2];
        EXPECT_EQ(pipe2(to_app, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(from_app, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_app[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_app[1], 1);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
        for (const int signal : ignored) sigdelset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        // Ignored here while the launcher starts: what is ignored at a
        // spawn stays ignored in the program started.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        std::vector<struct sigaction> old(ignored.size());
        for (std::size_t i = 0; i < ignored.size(); ++i) sigaction(ignored[i], &ignore, &old[i]);
        Args texts{copy.launcher().native(), std::move(mode)};
        auto argv = argument_vector(texts);
        const int failure = posix_spawn(&launcher_, copy.launcher().c_str(), &actions,
                                        &attributes, argv.data(), environ);
        for (std::size_t i = 0; i < ignored.size(); ++i) sigaction(ignored[i], &old[i], nullptr);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(to_app[0]);
        close(from_app[1]);
        EXPECT_EQ(failure, 0);
        input_ = to_app[1];
        output_ = fdopen(from_app[0], "r");
    }
    HeldApp(const HeldApp&) = delete;
    HeldApp& operator=(const HeldApp&) = delete;
    ~HeldApp() {
        if (input_ >= 0) close(input_);
        std::fclose(output_);
    }

    pid_t launcher() const { return launcher_; }

    std::string line() {
        char text[64] = {};
        if (std::fgets(text, sizeof text, output_) == nullptr) return "(end)";
        return text;
    }

    // Tells the app its exit code; the launcher's own.
    int end_with(std::string_view code) {
        EXPECT_EQ(write(input_, code.data(), code.size()), static_cast<ssize_t>(code.size()));
        close(input_);
        input_ = -1;
        int status = 0;
        EXPECT_EQ(waitpid(launcher_, &status, 0), launcher_);
        return exit_code(status);
    }

private:
    pid_t launcher_ = 0;
    int input_ = -1;
    std::FILE* output_ = nullptr;
};

// The app decides what a stop signal does; it gets the default
// dispositions even when the launcher was started with them ignored, but a
// SIGHUP ignored under nohup stays ignored. SIGQUIT, which a terminal sends
// to both, leaves the launcher waiting.
TEST(Launcher, TheAppGetsTheDefaultDispositionsAndSigquitLeavesTheLauncherWaiting) {
    struct Case {
        std::vector<int> ignored;
        std::string ready;
    };
    const Case cases[] = {
        {{}, "ready default default default default\n"},
        {{SIGINT, SIGQUIT, SIGTERM}, "ready default default default default\n"},
        {{SIGHUP}, "ready default default default ignored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ready + std::to_string(c.ignored.size()));
        const LauncherCopy copy;
        HeldApp app(copy, "hold", c.ignored);
        EXPECT_EQ(app.line(), c.ready);
        EXPECT_EQ(kill(app.launcher(), SIGQUIT), 0);
        EXPECT_EQ(app.end_with("7\n"), 7);
    }
}

// What another process sends the launcher, a user's `kill` or a
// supervisor's stop, reaches the app once, in the order sent.
TEST(Launcher, PassesStopSignalsFromOtherProcessesToTheApp) {
    const LauncherCopy copy;
    HeldApp app(copy, "count");
    EXPECT_EQ(app.line(), "ready\n");
    for (const auto& [signal, name] : {std::pair{SIGINT, "INT\n"}, std::pair{SIGTERM, "TERM\n"},
                                       std::pair{SIGHUP, "HUP\n"}, std::pair{SIGINT, "INT\n"}}) {
        EXPECT_EQ(kill(app.launcher(), signal), 0);
        EXPECT_EQ(app.line(), name);
    }
    EXPECT_EQ(app.end_with("7\n"), 7);
}

// Ctrl+C at a terminal signals both programs: the launcher must not pass
// its own copy on as well.
TEST(Launcher, CtrlCAtTheTerminalReachesTheAppOnce) {
    const LauncherCopy copy;
    auto terminal = testing::PtyProcess::spawn({copy.launcher().native(), "count"});
    ASSERT_TRUE(terminal) << terminal.error();
    constexpr auto limit = std::chrono::seconds(30);
    ASSERT_TRUE(terminal->read_until("ready", limit)) << terminal->output();
    ASSERT_TRUE(terminal->type("\x03"));
    ASSERT_TRUE(terminal->read_until("INT", limit)) << terminal->output();
    // A SIGINT passed on would reach the app before this later one.
    ASSERT_EQ(kill(terminal->pid(), SIGTERM), 0);
    ASSERT_TRUE(terminal->read_until("TERM", limit)) << terminal->output();
    const std::string& shown = terminal->output();
    EXPECT_EQ(shown.find("INT"), shown.rfind("INT")) << shown;
    ASSERT_TRUE(terminal->type("5\n"));
    EXPECT_EQ(terminal->wait_for_exit(limit), 5) << terminal->output();
}

TEST(Launcher, RunsTheRealAppsCommandLine) {
    struct Case {
        Args args;
        int code;
        std::string out;
        std::string err_start;
    };
    // A command of the program's that fails without a peer: its error
    // comes through as the program wrote it, plain or as JSON.
    const std::string missing = "No such file or directory";
    const Case cases[] = {
        {{"-V"}, 0, "qrv-cli 0.5.3\n", ""},
        {{"torrent-info", "/nonexistent/x.torrent"}, 1, "", "Error: " + missing + "\n"},
        {{"--json", "torrent-info", "/nonexistent/x.torrent"}, 1, "{\"error\":\"" + missing + "\"}\n", ""},
        {{"--json", "nosuch"},
         2,
         "{\"error\":\"unrecognized subcommand 'nosuch'\"}\n",
         "error: unrecognized subcommand 'nosuch'\n"},
        {{}, 2, "", "Harvel command line\n\nUsage: harvel-cli [OPTIONS] <COMMAND>\n"},
        {{"get", "file:///etc/passwd"},
         2,
         "",
         "error: invalid value 'file:///etc/passwd' for '<URL>': "},
    };
    for (const Case& c : cases) {
        const Finished finished = run(HARVEL_LAUNCHER_PROGRAM, c.args);
        const std::string line = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(finished.code, c.code) << line;
        EXPECT_EQ(finished.out, c.out) << line;
        EXPECT_TRUE(finished.err.starts_with(c.err_start)) << line << ": " << finished.err;
        if (c.err_start.empty()) {
            EXPECT_EQ(finished.err, "") << line;
        }
    }
}

TEST(AppProgram, KeepsItsExitCodeWhenNobodyReadsItsOutput) {
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    close(output[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    Args texts{HARVEL_APP_PROGRAM, "--cli", "--version"};
    auto argv = argument_vector(texts);
    pid_t app = 0;
    ASSERT_EQ(posix_spawn(&app, HARVEL_APP_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    int status = 0;
    ASSERT_EQ(waitpid(app, &status, 0), app);
    EXPECT_EQ(exit_code(status), 0);
}

TEST(AppProgram, RunsTheCommandLineOnlyWhenAskedFirst) {
    struct Case {
        Args args;
        int code;
        std::string err_start;
    };
    // Without a display the windowed start says so: the command line was
    // not asked for first.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const std::string notice = "Error: the native event loop failed: no X display (DISPLAY is not set)";
    const Case cases[] = {
        {{}, 1, notice},
        {{"status", "--cli"}, 2, "error: unknown option '--cli'\n"},
        {{"--cli=-1", "status"}, 2, "error: unknown option '--cli=-1'\n"},
        {{"--cli"}, 2, "Harvel command line\n"},
        {{"--cli=812", "-V"}, 0, ""},
        {{"--cli", "torrent-info", "/nonexistent/x.torrent"}, 1, "Error: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const Finished finished = run(HARVEL_APP_PROGRAM, c.args);
        const std::string line = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(finished.code, c.code) << line;
        EXPECT_TRUE(finished.err.starts_with(c.err_start)) << line << ": " << finished.err;
    }
}

}  // namespace
}  // namespace harvel::launcher
