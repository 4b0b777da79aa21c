// The signatures known: the MP4 family by brand, Matroska and WebM, Ogg,
// FLAC, WAV, AVI, FLV, and MP3 or AAC by their frame sync.

#include "engine/naming/sniff.h"

#include <algorithm>

namespace harvel::engine {
namespace {

bool has_at(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
    if (bytes.size() < offset + magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// ISO base media (MP4 family): the brand after "ftyp" tells the flavour.
std::string_view iso_media_extension(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12) return "mp4";
    if (has_at(bytes, 8, "M4A ") || has_at(bytes, 8, "M4B ")) return "m4a";
    if (has_at(bytes, 8, "qt  ")) return "mov";
    if (has_at(bytes, 8, "3g")) return "3gp";
    return "mp4";
}

// An EBML header is Matroska; WebM says so in its DocType somewhere after.
std::string_view ebml_extension(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view webm = "webm";
    const auto found = std::search(bytes.begin(), bytes.end(), webm.begin(), webm.end(),
                                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    return found != bytes.end() ? "webm" : "mkv";
}

// A raw MPEG audio stream starts with a frame sync (11 set bits).
std::optional<std::string_view> mpeg_audio_extension(std::span<const std::uint8_t> bytes) {
    if (bytes[0] != 0xFF) return std::nullopt;
    const std::uint8_t second = bytes[1];
    const std::uint8_t third = bytes[2];
    if ((second & 0xF6) == 0xF0) return "aac";  // ADTS: layer bits 00
    const bool layer3 = (second & 0x06) == 0x02;
    const bool known_version = (second & 0x18) != 0x08;
    const bool valid_bitrate = third < 0xF0;
    const bool valid_rate = (third & 0x0C) != 0x0C;
    if (second >= 0xE0 && layer3 && known_version && valid_bitrate && valid_rate) return "mp3";
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> sniff_media_extension(std::span<const std::uint8_t> head) {
    if (head.size() < 3) return std::nullopt;
    if (head.size() == 3) {
        if (has_at(head, 0, "ID3")) return "mp3";
        return mpeg_audio_extension(head);
    }
    if (head.size() >= 8 && has_at(head, 4, "ftyp")) return iso_media_extension(head);
    if (has_at(head, 0, "\x1A\x45\xDF\xA3")) return ebml_extension(head);
    if (has_at(head, 0, "OggS")) return "ogg";
    if (has_at(head, 0, "fLaC")) return "flac";
    if (has_at(head, 0, "ID3")) return "mp3";
    if (head.size() >= 12 && has_at(head, 0, "RIFF")) {
        if (has_at(head, 8, "WAVE")) return "wav";
        if (has_at(head, 8, "AVI ")) return "avi";
    }
    if (has_at(head, 0, "FLV\x01")) return "flv";
    return mpeg_audio_extension(head);
}

}  // namespace harvel::engine
