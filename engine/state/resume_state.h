#pragma once
// The resume sidecar: what lets a stopped or interrupted download continue
// where it was. A small JSON record beside the part file, replaced whole on
// every save.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/hash.h"
#include "engine/state/validators.h"
#include "engine/transfer/segment.h"
#include "i18n/atomic_save.h"

namespace harvel::engine {

struct ResumeState {
    std::uint32_t version = 1;
    // The address the download was asked for: its identity for the list.
    // Saved without a password, so compare it with
    // address_without_password() of the item's address.
    std::string url;
    std::string final_url;  // after redirects; saved without a password too
    std::filesystem::path dest;
    std::uint64_t size = 0;
    Validators validators;
    std::vector<SavedSegment> segments;
    std::optional<std::string> content_type;
    std::optional<Hash> checksum;
    bool asked_as_qrv = false;
    bool final_get = false;
    bool browser_like = false;
    // The Content-Encoding codings the stored bytes came in ("" for none):
    // a resumed piece must come in the same ones to fit beside them.
    std::string content_coding;

    // The failure text is the sidecar path, ": " and the cause.
    static std::expected<ResumeState, std::string> load(const std::filesystem::path& sidecar);

    std::expected<void, i18n::IoError> save(const std::filesystem::path& sidecar) const;

    // Flushes the part file first, so the sidecar never claims bytes that
    // are not on the disk yet. When the flush fails, the record keeps its
    // old segments and nothing is written.
    std::expected<void, i18n::IoError> save_segments(const std::filesystem::path& sidecar,
                                                     std::vector<SavedSegment> new_segments,
                                                     int part_file);

    // The bytes already in the part file; a cursor below its start counts 0.
    std::uint64_t saved_bytes() const;

    bool operator==(const ResumeState&) const = default;
};

}  // namespace harvel::engine
