#pragma once
// An outside extractor (7-Zip, Brennix) run through the one runner of
// outside programs (platform/programs/run_to_end.h): in a session of its
// own so it has no terminal to ask on, with no time limit (a big archive
// takes as long as it takes) and the extraction's cancel flag; the runner's
// failures told as the extraction's.

#include <atomic>
#include <expected>

#include "extract/lib/records.h"
#include "platform/programs/run_to_end.h"

namespace harvel::extract {

// What an extractor may write to its standard output: 7-Zip's technical
// listing of an archive at the entry limit stays far below it.
inline constexpr std::size_t extractor_output_cap = 256ULL << 20;

// `Cancelled` once the flag was seen set, `Io` when the program could not
// be started or watched, `TooManyEntries` when its output passed the cap.
std::expected<platform::RunEnd, ExtractError> run_extractor(platform::RunCommand command,
                                                            const std::atomic<bool>* cancel);

}  // namespace harvel::extract
