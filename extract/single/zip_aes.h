#pragma once
// WinZip's AES entries (AE-1 and AE-2) checked before a byte of them is
// written: the password verifier first, then the HMAC-SHA1 of the stored
// bytes. libzip reports a failed HMAC with the code it uses for a CRC that
// differs, and an AE-2 entry's CRC is always 0, so its own report cannot
// tell damage from a whole entry.

#include <cstdint>
#include <expected>
#include <string_view>

#include "extract/lib/records.h"
#include "extract/single/zip_directory.h"
#include "extract/volumes/volume_chain.h"

namespace harvel::extract {

// Method 99 and the extra field (0x9901) that names the real method.
inline constexpr std::uint16_t aes_method_id = 99;
inline constexpr std::uint16_t aes_extra_id = 0x9901;

// Whether the entry is AES-encrypted (method 99 with WinZip's extra field).
bool is_aes_entry(const ZipRecord& record);

// AE-1 entries keep the data's CRC as well; AE-2 entries store 0 there.
bool aes_keeps_crc(const ZipRecord& record);

// `WrongPassword` when the password's verifier differs, `Damaged` when the
// stored bytes fail their HMAC (or are too short to hold one), `Io` when
// the archive cannot be read.
std::expected<void, ExtractError> check_aes_entry(VolumeChain& source, const ZipRecord& record,
                                                  std::string_view password);

}  // namespace harvel::extract
