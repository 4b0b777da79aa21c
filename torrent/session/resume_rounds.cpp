/*
 * Compares each torrent's numbers with those of the round before; end_round must follow the
 * round's last ask.
 */
#include "torrent/session/resume_rounds.h"

namespace harvel::torrent {
namespace {

constexpr std::uint8_t finished_phase = 2;
constexpr std::uint8_t paused_phase = 3;

}  // namespace

bool ResumeRounds::ask(const std::string& key, const std::optional<TorrentSnapshot>& numbers) {
    if (!numbers) return true;
    // Rounds count from 0, so rounds 9 and 19 are full.
    const bool full = (round_ + 1) % full_round_every == 0;
    const auto [found, first] = seen_.try_emplace(key, Seen{*numbers, round_});
    if (first) return full || (numbers->phase != finished_phase && numbers->phase != paused_phase);
    const bool changed = found->second.numbers != *numbers;
    // Stored even when unchanged, or end_round would forget the key.
    found->second = {*numbers, round_};
    return full || changed;
}

void ResumeRounds::end_round() {
    std::erase_if(seen_, [this](const auto& entry) { return entry.second.round != round_; });
    ++round_;
}

}  // namespace harvel::torrent
