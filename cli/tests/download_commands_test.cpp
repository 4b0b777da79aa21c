// `get` and `resume` as a user runs them: the built harvel-cli (or harvel
// --cli) against loopback servers, its output and its exit code.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/tests/cli_rig.h"
#include "engine/error.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "testing/child_process.h"
#include "testing/digest.h"
#include "testing/ftp_servers.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using rig::Args;
using rig::file_size;
using rig::lines_of;
using rig::Ran;
using rig::seed;
using rig::sha256_of;
using rig::source_sha256;

// The keys of a JSON line in the order written; fails the test when the
// line is not one JSON object.
std::vector<std::string> keys_of(const std::string& line) {
    std::vector<std::string> keys;
    // accept() checks the text without throwing, so a malformed line is recorded as a failure here
    // and the caller goes on with an empty list, where parse() would have thrown out of the test.
    if (!nlohmann::ordered_json::accept(line)) {
        ADD_FAILURE() << "not JSON: " << line;
        return keys;
    }
    // ordered_json keeps members in the order of the text. Plain nlohmann::json sorts them by
    // name, which would make a line with misplaced keys look right to the callers' comparisons.
    const auto object = nlohmann::ordered_json::parse(line);
    // An EXPECT, because the fatal ASSERT macros only compile in functions returning void. An
    // array would still pass through the loop below, with its indexes as keys.
    EXPECT_TRUE(object.is_object()) << line;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

using DownloadCommands = rig::CliRig;

TEST_F(DownloadCommands, GetSavesTheSourceIntoAFolderOrAtTheGivenPath) {
    harvel::testing::TempFolder served;
    // The same seed and length that source_sha256() is checked against, so one digest serves both
    // the loopback server and nginx. Changing either argument breaks the nginx row alone.
    harvel::testing::write_file(
        served.path() / "file.bin",
        harvel::testing::generated_bytes(seed, 0, static_cast<std::size_t>(file_size)));
    auto nginx = harvel::testing::NginxServer::start(served.path());
    ASSERT_TRUE(nginx) << nginx.error();
    struct Case {
        std::string url;
        fs::path output;
        fs::path saved;
    };
    const fs::path into = folder.path() / "into";
    // Made beforehand so that the second row meets a folder that already exists, while the last
    // row has to create its own.
    fs::create_directories(into);
    // Every row saves to a path of its own, so no run finds a file left by an earlier one. Between
    // them the rows cover an existing folder, where the name comes from the URL, a full file path,
    // where the name comes from the option, and a folder yet to be made.
    const Case cases[] = {
        {server->url("/file.bin"), folder.path(), folder.path() / "file.bin"},
        {(*nginx)->http_url("/file.bin"), into, into / "file.bin"},
        {server->url("/file.bin"), folder.path() / "named.dat", folder.path() / "named.dat"},
        // A trailing slash names a folder, made when it is missing.
        {server->url("/file.bin"), folder.path() / "new/", folder.path() / "new" / "file.bin"},
    };
    for (const Case& c : cases) {
        const Ran ran = run({"get", c.url, "-o", c.output});
        EXPECT_EQ(ran.code, 0) << c.url << ": " << ran.output;
        EXPECT_EQ(sha256_of(c.saved), source_sha256()) << c.saved;
        // The leading newline matters: the status line is redrawn in place and has no line end of
        // its own, so the result must first move to a fresh line. The literal 1.43 MB is file_size
        // as the program formats it, so changing that constant means changing this text and the
        // one in the resume test.
        const std::string saved = "\nsaved " + c.saved.string() + " (1.43 MB) in ";
        EXPECT_NE(ran.output.find(saved), std::string::npos) << ran.output;
        // The carriage return is how each status line starts over the last one. The elapsed time
        // differs from run to run, so only the unit at the very end of the output is compared.
        EXPECT_TRUE(ran.output.starts_with("\r")) << ran.output;
        EXPECT_TRUE(ran.output.ends_with("s\n")) << ran.output;
        // A finished download must take its state file away, or a later `resume` could be pointed
        // at a file that is already complete.
        EXPECT_FALSE(fs::exists(engine::state_path(c.saved))) << c.saved;
    }
}

TEST_F(DownloadCommands, GetSavesAnFtpFile) {
    auto ftp = harvel::testing::VsftpdServer::start();
    ASSERT_TRUE(ftp) << ftp.error();
    (*ftp)->put("file.bin",
                harvel::testing::generated_bytes(seed, 0, static_cast<std::size_t>(file_size)));
    // Only the exit code and the content are checked here; the wording of the output is covered by
    // the HTTP cases above.
    const Ran ran = run({"get", (*ftp)->url("/file.bin"), "-o", folder.path()});
    EXPECT_EQ(ran.code, 0) << ran.output;
    EXPECT_EQ(sha256_of(folder.path() / "file.bin"), source_sha256());
}

TEST_F(DownloadCommands, GetWithJsonPrintsSortedProgressEventsThenOneDone) {
    // --json stands before the subcommand, as an option of the whole program rather than of `get`.
    const Ran ran = run({"--json", "get", server->url("/file.bin"), "-o", folder.path()});
    ASSERT_EQ(ran.code, 0) << ran.output;
    const auto lines = lines_of(ran.output);
    // One progress event and the closing one are the least a run may print. The check is fatal
    // because the code below indexes lines.size() - 2, which would wrap around on a shorter list.
    ASSERT_GE(lines.size(), 2u) << ran.output;
    // Alphabetical order, compared as a whole list, so a missing, extra or misplaced key fails
    // alike.
    const std::vector<std::string> progress_keys = {"connections", "downloaded", "event",
                                                    "segments",    "size",       "speed"};
    // Written as i + 1 < size() to leave out the last line, which has a different shape, without
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(keys_of(lines[i]), progress_keys) << lines[i];
        EXPECT_EQ(nlohmann::json::parse(lines[i]).value("event", ""), "progress");
    }
    const auto last = lines.back();
    EXPECT_EQ(keys_of(last), (std::vector<std::string>{"event", "path", "seconds", "size"}));
    const auto done = nlohmann::json::parse(last);
    EXPECT_EQ(done["event"], "done");
    EXPECT_EQ(done["path"], (folder.path() / "file.bin").string());
    EXPECT_EQ(done["size"], file_size);
    // A whole number of seconds must still be written as a float, 1.0 and not 1, so that readers
    // of the JSON see one type.
    EXPECT_TRUE(done["seconds"].is_number_float());
    // The last progress event has to show the full size: a script that follows only progress must
    // see the download reach its end before `done` arrives.
    EXPECT_EQ(nlohmann::json::parse(lines[lines.size() - 2])["downloaded"], file_size);
}

TEST_F(DownloadCommands, CtrlCPausesAndResumeFinishesTheFile) {
    // Slow enough that the signal comes while the download runs.
    const std::string url = server->url("/file.bin?rate=100000");
    const fs::path destination = folder.path() / "file.bin";
    const fs::path sidecar = engine::state_path(destination);
    // Started with spawn_program and not run(), which hands back a finished result: the signal
    // needs a child that is still alive.
    auto child =
        spawn_program({HARVEL_APP_PROGRAM, "--cli", "get", url, "-o", folder.path(), "-c", "2"});
    // A percentage shows once the engine knows the size and the file.
    ASSERT_TRUE(wait_for_output(child, "%")) << harvel::testing::read_file(log);
    ASSERT_TRUE(child.send_signal(SIGINT));
    const Ran paused = finish(child);
    // A pause asked for by the user is not a failure, so the exit code stays zero.
    EXPECT_EQ(paused.code, 0) << paused.output;
    EXPECT_NE(paused.output.find("\npausing…\n"), std::string::npos) << paused.output;
    // The three spaces are the tail of the last status line, so this also proves that the message
    // starts on a line of its own right after it. The command shown must carry the quoted sidecar
    // path, since the user is meant to paste it.
    EXPECT_TRUE(paused.output.ends_with("   \npaused. continue with:\n  harvel-cli resume \"" +
                                        sidecar.string() + "\"\n"))
        << paused.output;
    ASSERT_TRUE(fs::exists(sidecar));
    // The final name stays free until the download is complete; a partial file under it could be
    // taken for the whole one.
    ASSERT_FALSE(fs::exists(destination));

    // Only the sidecar is given. The address and the destination have to come out of it.
    const Ran resumed = run({"resume", sidecar.string()});
    EXPECT_EQ(resumed.code, 0) << resumed.output;
    EXPECT_NE(resumed.output.find("\nsaved " + destination.string() + " (1.43 MB) in "),
              std::string::npos)
        << resumed.output;
    // The digest covers the whole file, so it fails if the bytes of the two runs overlap wrongly
    // or leave a gap between them.
    EXPECT_EQ(sha256_of(destination), source_sha256());
    EXPECT_FALSE(fs::exists(sidecar));
}

TEST_F(DownloadCommands, APauseWithoutASidecarSaysTheDownloadMustStartAgain) {
    // Without a size the engine keeps no sidecar: nothing can continue it.
    const std::string url = server->url("/file.bin?framing=chunked&rate=100000");
    // The text and JSON forms share one setup and differ in the flag and in the last line
    // expected.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json);
        // A fresh folder for each round. With a shared one, the part file of the first round could
        // satisfy the wait in the second before its child had begun to download.
        const harvel::testing::TempFolder into;
        const fs::path destination = into.path() / "file.bin";
        Args args{HARVEL_APP_PROGRAM, "--cli", "get", url, "-o", into.path()};
        // Position 2 gives `program --cli --json get ...`. --cli has to remain the first argument,
        // because only there does it choose the command line.
        if (json) args.insert(args.begin() + 2, "--json");
        auto child = spawn_program(args);
        // Waits for the part file and not for a percentage as the other pause tests do: without a
        // size the status line shows none, and in JSON mode there is no status line.
        ASSERT_TRUE(wait_for_file(child, engine::part_path(destination)))
            << harvel::testing::read_file(log);
        ASSERT_TRUE(child.send_signal(SIGINT));
        const Ran paused = finish(child);
        EXPECT_EQ(paused.code, 0) << paused.output;
        EXPECT_FALSE(fs::exists(engine::state_path(destination)));
        // No advice to resume may appear anywhere in the output, as there is no sidecar to name in
        // it.
        EXPECT_EQ(paused.output.find("resume"), std::string::npos) << paused.output;
        const std::string last = lines_of(paused.output).back();
        if (json) {
            // The key stays with a null value, so a reader can tell "nothing to resume" from an
            // event of another shape.
            EXPECT_EQ(last, R"({"event":"paused","state":null})");
        } else {
            EXPECT_EQ(last, "stopped: this download cannot continue and must start again");
        }
    }
}

TEST_F(DownloadCommands, ARelativeOutputIsStoredAndShownAsAnAbsolutePath) {
    const fs::path work = folder.path() / "work";
    fs::create_directories(work / "dl");
    const fs::path destination = work / "dl" / "file.bin";
    const fs::path sidecar = engine::state_path(destination);
    // The rate is set on the server and not in the address as above. The address goes into the
    // sidecar, so a rate in it would slow the resumed run too; this one can be changed between the
    // two runs.
    knobs->rate = 100'000;
    // The child starts in `work`, so the relative `dl` means work/dl whatever folder the test
    // itself runs in.
    auto child = spawn_in(work, {HARVEL_APP_PROGRAM, "--cli", "get", server->url("/file.bin"),
                                 "-o", "dl", "-c", "2"});
    ASSERT_TRUE(wait_for_output(child, "%")) << harvel::testing::read_file(log);
    ASSERT_TRUE(child.send_signal(SIGINT));
    const Ran paused = finish(child);
    // The path in the advice is absolute, so the command works from any folder the user pastes it
    // in.
    EXPECT_TRUE(paused.output.ends_with("harvel-cli resume \"" + sidecar.string() + "\"\n"))
        << paused.output;
    // Loaded through the engine's own reader, so the check is on what a resume would see, and the
    // same object can be altered and saved back below.
    auto state = engine::ResumeState::load(sidecar);
    ASSERT_TRUE(state) << state.error();
    EXPECT_EQ(state->dest, destination);

    // A sidecar written before destinations were made absolute names its
    // file against the folder it was started from; the file is the one
    // beside the sidecar.
    state->dest = fs::path("dl") / "file.bin";
    ASSERT_TRUE(state->save(sidecar));
    knobs->rate = 0;
    // Run from work/dl and not from work on purpose. Taking the stored dl/file.bin against the
    // current folder would give work/dl/dl/file.bin, so the digest check below passes only if the
    // destination is found beside the sidecar.
    const Ran resumed =
        run_in(work / "dl", {HARVEL_CLI_PROGRAM, "resume", sidecar.filename().string()});
    EXPECT_EQ(resumed.code, 0) << resumed.output;
    EXPECT_EQ(sha256_of(destination), source_sha256());
}

TEST_F(DownloadCommands, AnUnusableOutputIsNamedWithWhatIsWrong) {
    // A plain file placed where the first two rows expect a folder.
    const fs::path file = folder.path() / "file";
    harvel::testing::write_file(file, "a file, not a folder");
    const fs::path locked = folder.path() / "locked";
    fs::create_directory(locked);
    // Others may enter and read, no one but root may write; the program runs
    // as a user who is not root, which root's test run arranges through
    // setpriv.
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_exec |
                                       fs::perms::others_exec);
    // The owner's write bit is left out too: when the tests run without root, the program runs as
    // the owner of this folder and would otherwise be able to write.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_exec | fs::perms::others_exec |
                                fs::perms::group_read | fs::perms::others_read);
    // Shared by three rows, since the folder that refuses is the same even when the output lies
    // deeper.
    const std::string not_writable = "the folder " + locked.string() + " is not writable";
    struct Case {
        fs::path output;
        std::string failure;
    };
    // The message names the part of the path that is at fault, not the output as typed: for
    // file/x.bin it is `file`. In the last row the missing folder comes first and the reason it
    // cannot be made, its locked parent, follows.
    const Case cases[] = {
        {file.string() + "/", file.string() + " is not a folder"},
        {file / "x.bin", file.string() + " is not a folder"},
        {locked, not_writable},
        {locked / "x.bin", not_writable},
        {locked / "new" / "x.bin", "the folder " + (locked / "new").string() +
                                       " does not exist and cannot be made: " + not_writable},
    };
    // `get` into `output` as a user who is not root, in `language`.
    const auto get_into = [&](const fs::path& output, std::string_view language) {
        // LANGUAGE counts only beside a messages locale other than C.
        Args args{"/usr/bin/env", "LANGUAGE=" + std::string(language),
                  language == "fa" ? "LC_ALL=fa_IR.UTF-8" : "LC_ALL=C.UTF-8", HARVEL_CLI_PROGRAM, "get",
                  server->url("/file.bin"), "-o", output};
        // Root passes over permission bits, so under root the locked folder would accept the
        // download. setpriv goes in front of env, and everything started after it inherits the
        // lowered ids.
        if (geteuid() == 0) {
            args.insert(args.begin(),
                        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        auto child = spawn_program(args);
        return finish(child);
    };
    for (const Case& c : cases) {
        const Ran ran = get_into(c.output, "en");
        EXPECT_EQ(ran.code, 1) << c.output << ": " << ran.output;
        // The whole output is compared, so nothing may come before the refusal, not even a first
        // status line.
        EXPECT_EQ(ran.output, "Error: " + c.failure + "\n") << c.output;
    }
    // In Persian each refusal is the catalogue's one sentence.
    struct Persian {
        fs::path output;
        std::string_view words;
        std::string_view english;
    };
    // Only a fragment of each sentence is looked for, together with the absence of its English
    // counterpart, so a message that is half translated fails as well.
    const Persian persian[] = {
        {file / "x.bin", "پوشه نیست", "is not a folder"},
        {locked / "x.bin", "نمی‌توان نوشت", "is not writable"},
        {locked / "new" / "x.bin", "وجود ندارد و ساخته نمی‌شود", "does not exist"},
    };
    for (const Persian& c : persian) {
        const Ran ran = get_into(c.output, "fa");
        EXPECT_EQ(ran.code, 1) << c.output << ": " << ran.output;
        EXPECT_NE(ran.output.find(c.words), std::string::npos) << ran.output;
        EXPECT_EQ(ran.output.find(c.english), std::string::npos) << ran.output;
    }
    // Checked after all the runs: no refusal may leave a new folder or a trial file behind.
    EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(DownloadCommands, FailuresExitWithOneAndTheirText) {
    using engine::DownloadError;
    using engine::RouteError;
    struct Case {
        Args args;
        std::string failure;  // the last line
        bool only_line;       // nothing printed before it
    };
    // 64 hex digits is the length of a SHA-256 digest, so the option itself is well formed and the
    // failure comes from comparing it with the downloaded file.
    const std::string wrong_digest = "sha256:" + std::string(64, '0');
    const fs::path broken = folder.path() / "broken.bin.qrv.json";
    harvel::testing::write_file(broken, "{ not json");
    // The expected text is made by loading the same broken file, so the JSON parser's wording is
    // not written out here. The file must therefore be written before this line.
    const std::string unreadable =
        DownloadError(DownloadError::CannotResume{engine::ResumeState::load(broken).error()})
            .text();
    const std::string not_found = DownloadError(DownloadError::HttpStatus{404}).text();
    const std::string missing_adapter =
        DownloadError(DownloadError::Route{RouteError{RouteError::Down{"no-such-nic"}}}).text();
    // A bad header is refused before any progress is shown, and in the third row before the broken
    // sidecar is complained of, so headers are read first. Rows that get as far as the network or
    // the disk may print progress lines, so they set only_line to false.
    const Case cases[] = {
        {{"get", server->url("/file.bin"), "-o", folder.path(), "--checksum", wrong_digest},
         "Error: " + DownloadError(DownloadError::ChecksumMismatch{"SHA-256"}).text(), false},
        {{"get", server->url("/file.bin"), "-o", folder.path(), "-H", "x"},
         "Error: header `x` needs `Name: value`", true},
        {{"resume", broken.string(), "-H", "x"}, "Error: header `x` needs `Name: value`", true},
        {{"resume", broken.string()}, "Error: " + unreadable, true},
        {{"--json", "get", server->url("/none.bin"), "-o", folder.path()},
         nlohmann::json{{"error", not_found}}.dump(), false},
        {{"--json", "get", server->url("/file.bin"), "-o", folder.path() / "a.bin", "--adapter",
          "no-such-nic"},
         nlohmann::json{{"error", missing_adapter}}.dump(), false},
    };
    for (const Case& c : cases) {
        const Ran ran = run(c.args);
        // A label for failure messages only: the address in the JSON rows, the last argument in
        // the others.
        const std::string line = c.args[0] == "--json" ? c.args[2] : c.args.back();
        EXPECT_EQ(ran.code, 1) << line << ": " << ran.output;
        const auto lines = lines_of(ran.output);
        // Fatal, because back() on the next line needs at least one element.
        ASSERT_FALSE(lines.empty()) << line;
        EXPECT_EQ(lines.back(), c.failure) << line;
        if (c.only_line) {
            EXPECT_EQ(lines.size(), 1u) << line << ": " << ran.output;
        }
        // The rest applies to JSON alone: every line ahead of the error must itself be a progress
        // event, so the output can be parsed line by line even when the run fails.
        if (c.args[0] != "--json") continue;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_EQ(nlohmann::json::parse(lines[i]).value("event", ""), "progress") << lines[i];
        }
    }
}

}  // namespace
}  // namespace harvel::cli
