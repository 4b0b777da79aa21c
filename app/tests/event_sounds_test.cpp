// The event sounds against a real PulseAudio server with a null sink (a
// private runtime folder, its socket named by PULSE_SERVER) and a .wav
// made by sox: a queue that starts plays its sound once, a second start of
// a running queue plays nothing, an entry that is off plays nothing, and
// an unplayable file plays nothing and says nothing. `pactl subscribe`
// counts the streams the server was given.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/app.h"
#include "app/queues/event_sounds.h"
#include "app/tests/app_rig.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class EventSounds : public test::AppRig {
protected:
    void SetUp() override {
        const auto pulseaudio = testing::find_program("pulseaudio");
        const auto pactl = testing::find_program("pactl");
        const auto sox = testing::find_program("sox");
        if (!pulseaudio || !pactl || !sox) GTEST_SKIP() << "no pulseaudio, pactl or sox";
        const fs::path runtime = audio_.path();
        const std::string socket = (runtime / "native").string();
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("HOME", runtime.c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        auto server = testing::ChildProcess::spawn({pulseaudio->string(), "-n", "--daemonize=no", "--exit-idle-time=-1",
                                                    "--load=module-native-protocol-unix socket=" + socket,
                                                    "--load=module-null-sink"},
                                                   runtime / "pulseaudio.log");
        ASSERT_TRUE(server) << server.error();
        server_ = std::move(*server);
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!fs::exists(socket) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(fs::exists(socket)) << testing::read_file(runtime / "pulseaudio.log");
        auto made = testing::ChildProcess::spawn({sox->string(), "-n", "-r", "44100", "-c", "1", "-b", "16", "-e", "signed-integer", tone().string(),
                                                  "synth", "0.3", "sine", "440"},
                                                 runtime / "sox.log");
        ASSERT_TRUE(made) << made.error();
        ASSERT_EQ(made->wait_for_exit(30s), 0) << testing::read_file(runtime / "sox.log");
        auto watch = testing::ChildProcess::spawn({pactl->string(), "subscribe"}, events());
        ASSERT_TRUE(watch) << watch.error();
        watch_ = std::move(*watch);
        std::this_thread::sleep_for(500ms);  // subscribed before anything plays
    }
    fs::path tone() const { return audio_.path() / "tone.wav"; }
    fs::path events() const { return audio_.path() / "events.log"; }
    // The streams the server was given so far.
    std::size_t streams() const {
        const std::string text = testing::read_file(events());
        std::size_t count = 0;
        for (std::size_t at = 0; (at = text.find("'new' on sink-input", at)) != std::string::npos; ++at) ++count;
        return count;
    }
    bool streams_reach(std::size_t count) const {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (streams() < count && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
        return streams() >= count;
    }
    // Time for a stream that should not come to show that it did not.
    void settle() const { std::this_thread::sleep_for(1500ms); }

    testing::TempFolder audio_;
    std::optional<testing::ChildProcess> server_;
    std::optional<testing::ChildProcess> watch_;
};

TEST_F(EventSounds, AQueueThatStartsPlaysItsSoundOnce) {
    auto app = make_app();
    ASSERT_FALSE(app->queues.empty());
    app->settings.sounds[sound_queue_started] = {true, tone().string()};
    app->start_queue(0);
    ASSERT_TRUE(streams_reach(1)) << testing::read_file(events());
    // The empty queue may have finished at once: start it as a running one.
    app->queues[0].running = true;
    app->start_queue(0);
    settle();
    EXPECT_EQ(streams(), 1U);
}

TEST_F(EventSounds, AnEntryOffOrAnUnplayableFilePlaysNothing) {
    auto app = make_app();
    const fs::path broken = audio_.path() / "broken.wav";
    testing::write_file(broken, testing::read_file(tone()).substr(0, 30));
    app->settings.sounds[sound_queue_started] = {false, tone().string()};
    app->start_queue(0);
    app->queues[0].running = false;
    app->settings.sounds[sound_queue_started] = {true, broken.string()};
    app->start_queue(0);
    settle();
    EXPECT_EQ(streams(), 0U);
    // A FIFO (whose open waits for a writer) and a device play nothing and
    // hold nothing: the sound after them still plays.
    const fs::path fifo = audio_.path() / "pipe.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& odd : {fifo, fs::path("/dev/zero")}) {
        app->settings.sounds[sound_failed] = {true, odd.string()};
        play_sound_of(app->settings, sound_failed);
    }
    settle();
    EXPECT_EQ(streams(), 0U);
    // The server still plays what can be played.
    play_sound_of(app->settings, sound_queue_started);
    app->settings.sounds[sound_complete] = {true, tone().string()};
    play_sound_of(app->settings, sound_complete);
    EXPECT_TRUE(streams_reach(1)) << testing::read_file(events());
    // A player still waiting on the FIFO is let go.
    if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) ::close(writer);
}

}  // namespace
}  // namespace harvel::app
