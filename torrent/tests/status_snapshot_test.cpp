// A torrent's shown state from the engine's status records filled in by
// hand: each state and flag with its phase, the stall rule of a check,
// live figures only while live, the piece flags cut at the piece count and
// the peers' order.

#include "torrent/watch/status_snapshot.h"

#include <gtest/gtest.h>

namespace harvel::torrent {
namespace {

using namespace std::chrono_literals;
using State = lt::torrent_status::state_t;

// A record whose figures differ wherever two could be mixed up: 400 of 1000 wanted bytes are done,
// yet the progress is 250'000 parts per million, which is 250 of 1000. A case's expected progress
// therefore shows which of the two the snapshot took.
lt::torrent_status status_of(State state, lt::torrent_flags_t flags = {}, bool finished = false) {
    lt::torrent_status status;
    status.state = state;
    status.flags = flags;
    status.is_finished = finished;
    status.total_wanted = 1000;
    status.total_wanted_done = 400;
    status.progress_ppm = 250'000;
    status.download_rate = 2048;
    status.upload_payload_rate = 512;
    status.total_download = 750;  // with the protocol's own bytes
    status.total_payload_download = 700;
    status.total_upload = 300;
    status.num_peers = 3;
    status.list_peers = 9;
    return status;
}

// The expected progress is 250 for both checks, from the parts per million, and 400 everywhere
// else, from the bytes done. Metadata still being fetched shares phase 0 with the checks but
// counts by bytes done.
TEST(StatusSnapshot, EachStateAndFlagGivesItsPhase) {
    struct Case {
        lt::torrent_status status;
        std::uint8_t phase;
        bool checking;
        std::uint64_t progress;
        bool live;
    };
    // The state stays downloading with no flags, so the error code alone sets this row apart from
    // the live one and must win over the state.
    lt::torrent_status failed = status_of(State::downloading);
    failed.errc = lt::errors::make_error_code(lt::errors::file_collision);
    const auto paused = lt::torrent_flags::paused;
    const auto managed = lt::torrent_flags::auto_managed;
    const Case cases[] = {
        {status_of(State::checking_files), 0, true, 250, false},
        {status_of(State::checking_resume_data), 0, true, 250, false},
        {status_of(State::downloading_metadata), 0, true, 400, false},
        {status_of(State::downloading), 1, false, 400, true},
        {status_of(State::seeding, {}, true), 2, false, 400, true},
        {status_of(State::finished, {}, true), 2, false, 400, true},
        {status_of(State::downloading, paused), 3, false, 400, false},
        {status_of(State::seeding, paused, true), 3, false, 400, false},
        {status_of(State::downloading, paused | managed), 1, false, 400, true},  // queued by the engine
        {failed, 4, false, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status.state));
        // A new timer for each row, so that no check inherits the standing time of the row before.
        StallTimer stall;
        const TorrentSnapshot snapshot = snapshot_from_status(c.status, {1, 2}, stall, "k", StallTimer::Clock::now());
        EXPECT_EQ(snapshot.phase, c.phase);
        EXPECT_EQ(snapshot.checking, c.checking);
        EXPECT_EQ(snapshot.progress, c.progress);
        EXPECT_EQ(snapshot.have_bytes, c.progress);
        EXPECT_EQ(snapshot.total_bytes, 1000u);
        EXPECT_EQ(snapshot.file_progress, (std::vector<std::uint64_t>{1, 2}));
        EXPECT_EQ(snapshot.error.has_value(), c.phase == 4);
        EXPECT_EQ(snapshot.download_speed, c.live ? 2048.0 : 0.0);
        EXPECT_EQ(snapshot.upload_speed, c.live ? 512.0 : 0.0);
        // Received bytes are payload only, 700 and not 750, while the uploaded bytes come from
        // total_upload, the one upload total the record fills in.
        EXPECT_EQ(snapshot.received_bytes, c.live ? 700u : 0u);
        EXPECT_EQ(snapshot.uploaded_bytes, c.live ? 300u : 0u);
        EXPECT_EQ(snapshot.live_peers, c.live ? 3u : 0u);
        EXPECT_EQ(snapshot.known_peers, c.live ? 9u : 0u);
    }
}

// Stalled, the check goes on in the engine: it stays a check, never a pause.
TEST(StatusSnapshot, ACheckStandingStillForFiveSecondsShowsAsStalled) {
    // One timer serves every call below, since the stall is judged by what earlier calls saw. The
    // moments are handed in as start plus an offset, so the five seconds pass without any sleep.
    StallTimer stall;
    const auto start = StallTimer::Clock::now();
    lt::torrent_status checking = status_of(State::checking_files);
    // The record is captured by reference, so a change to its progress below is seen by the next
    // call.
    const auto stalled_at = [&](std::chrono::milliseconds after) {
        const TorrentSnapshot snapshot = snapshot_from_status(checking, {}, stall, "k", start + after);
        EXPECT_EQ(snapshot.phase, 0) << after.count();
        EXPECT_EQ(snapshot.checking, !snapshot.stalled) << after.count();
        return snapshot.stalled;
    };
    EXPECT_FALSE(stalled_at(0ms));
    EXPECT_FALSE(stalled_at(4999ms));
    EXPECT_TRUE(stalled_at(5000ms));
    // The call at 5100 ms is the first to see this progress, so the five seconds count from there:
    // 10099 is 4999 ms later and still a check, 10100 is 5000 ms later and stalled.
    checking.progress_ppm = 260'000;
    EXPECT_FALSE(stalled_at(5100ms));
    EXPECT_FALSE(stalled_at(10099ms));
    EXPECT_TRUE(stalled_at(10100ms));
    (void)snapshot_from_status(status_of(State::downloading), {}, stall, "k", start + 10200ms);
    // The progress is still the 260'000 that was stalled at 10100 ms. Without the downloading
    // status in between, this call would still say stalled.
    EXPECT_FALSE(stalled_at(10300ms));  // live forgot the old moment
}

TEST(StatusSnapshot, PieceFlagsStopAtThePieceCount) {
    // Sixteen bits for ten pieces: bits 0 and 9 are the first and last that count, and bit 12 lies
    // past the end and must not show.
    lt::typed_bitfield<lt::piece_index_t> have(16, false);
    have.set_bit(lt::piece_index_t{0});
    have.set_bit(lt::piece_index_t{9});
    have.set_bit(lt::piece_index_t{12});
    const std::vector<bool> flags = piece_flags(have, 10);
    ASSERT_EQ(flags.size(), 10u);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false, false, false, false, false, false, false, true}));
    // An empty bitfield gives no flags at all, not ten false ones.
    EXPECT_TRUE(piece_flags(lt::typed_bitfield<lt::piece_index_t>(), 10).empty());
}

TEST(StatusSnapshot, PeersByBytesReceivedThenByAddress) {
    // The peer with the most bytes has the address that sorts last, and the one with the fewest
    // shares the address that sorts first, so sorting by address alone would fail.
    std::vector<PeerRow> peers{{"10.0.0.2:1", {}, "tcp", 5, 0}, {"10.0.0.1:10", {}, "tcp", 5, 0},
                               {"10.0.0.1:1", {}, "utp", 5, 0}, {"9.9.9.9:1", {}, "tcp", 50, 0},
                               {"10.0.0.1:1", {}, "tcp", 1, 0}};
    sort_peers(peers);
    std::vector<std::string> order;
    for (const PeerRow& peer : peers) order.push_back(peer.address + "/" + std::to_string(peer.received));
    EXPECT_EQ(order, (std::vector<std::string>{"9.9.9.9:1/50", "10.0.0.1:1/5", "10.0.0.1:10/5", "10.0.0.2:1/5",
                                               "10.0.0.1:1/1"}));

    lt::peer_info peer;
    peer.ip = lt::tcp::endpoint(lt::make_address("127.0.0.1"), 6881);
    peer.client = "Client 1.0";
    peer.flags = lt::peer_info::utp_socket;
    peer.total_download = 10;
    peer.total_upload = 4;
    EXPECT_EQ(peer_row(peer), (PeerRow{"127.0.0.1:6881", "Client 1.0", "utp", 10, 4}));
    peer.flags = {};
    // An empty client name becomes no name rather than an empty string, and without the uTP flag
    // the row says tcp.
    peer.client.clear();
    EXPECT_EQ(peer_row(peer), (PeerRow{"127.0.0.1:6881", std::nullopt, "tcp", 10, 4}));
}

}  // namespace
}  // namespace harvel::torrent
