#pragma once
// Brennix, the outside extractor that extracts an archive in place: it
// removes the archive as its files come out, so only the files need room.
// It writes into an output folder beside the final one, a run record keeps
// that folder so an extraction that stopped partway continues there on the
// next Extract, and the folder's content is then moved into place.

#include <atomic>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "extract/lib/records.h"

namespace harvel::extract {

// "brennix" on PATH.
std::optional<std::filesystem::path> find_brennix();

// The archive stem, made one safe file name, + ".brennix-out"; a numbered
// name when that name is taken by anything. Not created.
std::filesystem::path brennix_staging_folder(const std::filesystem::path& destination, std::string_view stem);

// The first line of the error output with something left once "error:"
// prefixes are cut; "Brennix failed" when none has.
std::string brennix_message(std::string_view errors);

// Brennix declined to work in place and asks for a run that keeps the
// archive.
bool brennix_refused_in_place(std::string_view message);

// One run into `output`. The password reaches the child through
// BRENNIX_PASSWORD only, never its command line.
std::expected<void, ExtractError> run_brennix(const std::filesystem::path& program,
                                              const std::filesystem::path& archive,
                                              const std::filesystem::path& output,
                                              const std::optional<std::string>& password,
                                              const std::atomic<bool>* cancel);

// The whole in-place road for an absolute archive path: the set checked,
// the record written, Brennix run, the record forgotten once the archive
// has no progress file, the output moved into place. `recorded` is the
// output folder of an earlier run that stopped partway.
std::expected<ExtractOutcome, ExtractError> brennix_in_place(const std::filesystem::path& program,
                                                             const std::filesystem::path& archive,
                                                             const std::filesystem::path& runs,
                                                             const std::optional<std::filesystem::path>& recorded,
                                                             const ExtractOptions& options);

}  // namespace harvel::extract
