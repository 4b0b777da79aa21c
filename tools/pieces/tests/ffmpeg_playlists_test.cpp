// Playlists that Debian's ffmpeg writes from one 12 s clip: clear, AES-128
// with an explicit IV and with IVs from the media sequence, one file with
// byte ranges, and fMP4 with its initialisation section. Each must give the
// pieces it lists; keyed pieces must decrypt to what openssl makes of them;
// joined, the pieces must be the stream ffprobe reads.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/hls/media_playlist.h"
#include "tools/pieces/piece_cipher.h"
#include "tools/pieces/pieces_folder.h"

namespace harvel::tools::pieces {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Fixed, so the ciphertext (and whether a wrong key happens to pad) is the
// same on every run.
const Key clip_key{0x3c, 0x91, 0x0e, 0x5a, 0xd2, 0x47, 0x18, 0xb6, 0x7f, 0x20, 0xe9, 0x63, 0xaa, 0x05, 0xc4, 0x8d};
// Thirty-two hex digits for sixteen bytes. The text goes to ffmpeg through the key info file and
// is parsed back into bytes for the comparison, so both sides come from this one constant.
const std::string explicit_iv = "00112233445566778899aabbccddeeff";

// Two digits a byte, high half first and leading zeros kept, so 0x0e gives "0e". That is the bare
// form openssl takes for -K and -iv.
std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Reads the whole file and then cuts out the range: offset 100 with length 50 gives bytes 100 to
// 149. The range must lie within the file, as the iterators are not checked. A file that cannot be
// opened reads as empty.
Bytes read_bytes(const fs::path& path, std::optional<ByteRange> range = std::nullopt) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!range) return bytes;
    const auto begin = static_cast<std::ptrdiff_t>(range->offset);
    return Bytes(bytes.begin() + begin, bytes.begin() + begin + static_cast<std::ptrdiff_t>(range->length));
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and the
// next program sees all of it.
void write_bytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// An empty result means success; otherwise it is the reason. Callers can therefore append the
// results of several runs and test once for emptiness.
std::string run(const std::vector<std::string>& arguments) {
    const auto result = testing::program_output(arguments);
    if (!result) return "did not run: " + result.error();
    if (result->exit_code != 0) return arguments[0] + " failed: " + result->output;
    return {};
}

// Empty when ffprobe does not run, exits with an error or prints something that is not a number,
// for which std::stod throws.
std::optional<double> probed_duration(const fs::path& file) {
    const auto result = testing::program_output({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                                 "default=nw=1:nk=1", file.string()});
    if (!result || result->exit_code != 0) return std::nullopt;
    try {
        return std::stod(result->output);
    } catch (...) {
        return std::nullopt;
    }
}

double listed_duration(const std::string& playlist) {
    double total = 0;
    std::size_t at = 0;
    while ((at = playlist.find("#EXTINF:", at)) != std::string::npos) {
        // Steps over the eight characters of the tag to its number. std::stod stops at the comma,
        // so "#EXTINF:2.000000," adds 2.0, and the next search starts beyond this tag.
        at += 8;
        total += std::stod(playlist.substr(at));
    }
    return total;
}

// Lines that are neither empty nor tags are segment addresses. An fMP4 initialisation section is
// named inside a tag, so it would not be counted.
std::size_t segment_lines(const std::string& playlist) {
    std::size_t count = 0;
    std::istringstream lines(playlist);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && !line.starts_with('#')) ++count;
    return count;
}

// Encodes the clip once for the whole suite, one folder per playlist variant, and lets each test
// read from there. The helpers turn a playlist into pieces, find their bytes on disk in place of a
// download, and join them through the real pieces folder. Tests must leave the shared folder
// unchanged and write their clips to a folder of their own.
class FfmpegPlaylists : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing::TempFolder;
        const fs::path root = folder_->path();
        write_bytes(root / "key.bin", clip_key);
        // A key info file holds the address to write into the playlist, the path ffmpeg reads the
        // key from and, optionally, the IV. The second file leaves the IV out.
        testing::write_file(root / "keyinfo_iv", "key.bin\n" + (root / "key.bin").string() + "\n" + explicit_iv + "\n");
        testing::write_file(root / "keyinfo_seq", "key.bin\n" + (root / "key.bin").string() + "\n");
        // Starting keyed_seq at 7 keeps the media sequence apart from the piece's index, so a
        // reader that counted from 0 would give the wrong IVs.
        const std::map<std::string, std::vector<std::string>> variants{
            {"clear", {}},
            {"keyed_iv", {"-hls_key_info_file", (root / "keyinfo_iv").string()}},
            {"keyed_seq", {"-hls_key_info_file", (root / "keyinfo_seq").string(), "-start_number", "7"}},
            {"single", {"-hls_flags", "single_file"}},
            {"fmp4", {"-hls_segment_type", "fmp4"}},
        };
        for (const auto& [name, extra] : variants) {
            fs::create_directories(root / name);
            // At 25 frames a second, -g 25 puts a key frame at least every second, which lets
            // ffmpeg cut close to the 2 s asked for.
            std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                               "testsrc=size=160x120:rate=25:duration=12", "-f", "lavfi", "-i",
                                               "sine=duration=12", "-c:v", "libx264", "-preset", "ultrafast", "-g",
                                               "25", "-c:a", "aac", "-b:a", "32k", "-f", "hls", "-hls_time", "2",
                                               "-hls_playlist_type", "vod"};
            // The variant's options must come before the output path, because ffmpeg applies
            // options to the file that follows them.
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            arguments.push_back((root / name / "index.m3u8").string());
            *error_ += run(arguments);
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        // One variant that could not be made skips every test in the suite, with the collected
        // reasons as the message.
        if (!error_->empty()) GTEST_SKIP() << *error_;
    }

    static fs::path variant(std::string_view name) { return folder_->path() / name; }
    static std::string playlist(std::string_view name) { return testing::read_file(variant(name) / "index.m3u8"); }

    // Debian's ffmpeg writes the IV of its first segment on its key line
    // even when the key file gives none; without that attribute the reader
    // makes each piece's IV from the media sequence.
    static std::string without_iv(std::string text) {
        // Cuts from the IV to the end of its line, so it relies on the IV being the last
        // attribute, and only the first key line is changed. A line ending in
        // URI="key.bin",IV=0x... then ends in URI="key.bin".
        const std::size_t at = text.find(",IV=0x");
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
        return text;
    }

    static std::vector<Piece> pieces_of(std::string_view name) {
        // The host is never contacted. The variant's name in the base address makes each resolved
        // path mirror the folder on disk, so /clear/ leads to the clear variant's files.
        const auto base = engine::Url::parse("http://media.test/" + std::string(name) + "/index.m3u8");
        const std::string text = name == "keyed_seq" ? without_iv(playlist(name)) : playlist(name);
        auto pieces = hls::read_media_pieces(text, *base);
        EXPECT_TRUE(pieces.has_value()) << name;
        return pieces.value_or(std::vector<Piece>{});
    }

    // The bytes a piece's address stands for, from the folder ffmpeg wrote.
    static Bytes fetched(const Piece& piece) {
        const std::string path = piece.url.path();
        // The leading slash has to go: joining an absolute path onto the folder would replace the
        // folder instead of extending it.
        return read_bytes(folder_->path() / path.substr(1), piece.range);
    }

    // An independent answer to compare with. Without -nopad, openssl also checks and strips the
    // padding, so its output should have the same length as the clear piece.
    static Bytes openssl_decrypted(const Bytes& cipher, const Iv& iv) {
        testing::TempFolder scratch;
        write_bytes(scratch.path() / "in", cipher);
        EXPECT_EQ(run({"openssl", "enc", "-d", "-aes-128-cbc", "-K", hex(clip_key), "-iv", hex(iv), "-in",
                       (scratch.path() / "in").string(), "-out", (scratch.path() / "out").string()}),
                  "");
        return read_bytes(scratch.path() / "out");
    }

    // Pieces saved as the downloader saves them, joined into the clip.
    static fs::path joined(const std::vector<Bytes>& saved, const fs::path& destination) {
        const fs::path pieces = pieces_folder_for(destination);
        EXPECT_TRUE(make_pieces_folder(pieces).has_value());
        // The file's number is the piece's place in the list, and the join takes the count from
        // the same list, so the order of saved is the order in the clip.
        for (std::size_t i = 0; i < saved.size(); ++i) write_bytes(piece_file_path(pieces, i), saved[i]);
        const auto written = join_pieces(pieces, saved.size(), destination);
        EXPECT_TRUE(written.has_value());
        return destination;
    }

    static testing::TempFolder* folder_;
    static std::string* error_;
};

testing::TempFolder* FfmpegPlaylists::folder_ = nullptr;
// Allocated before the suite's set-up runs, which appends to it. It stays empty when all variants
// were made.
std::string* FfmpegPlaylists::error_ = new std::string;

TEST_F(FfmpegPlaylists, ClearSegmentsJoinIntoThePlaylistsClip) {
    const auto pieces = pieces_of("clear");
    const std::string text = playlist("clear");
    ASSERT_EQ(pieces.size(), segment_lines(text));
    std::vector<Bytes> saved;
    Bytes concatenated;
    for (const Piece& piece : pieces) {
        EXPECT_FALSE(piece.key.has_value());
        EXPECT_FALSE(piece.range.has_value());
        EXPECT_TRUE(piece.url.path().ends_with(".ts"));
        saved.push_back(fetched(piece));
        concatenated.insert(concatenated.end(), saved.back().begin(), saved.back().end());
    }
    testing::TempFolder out;
    const fs::path clip = joined(saved, out.path() / "clip.ts");
    EXPECT_EQ(read_bytes(clip), concatenated);
    const auto duration = probed_duration(clip);
    ASSERT_TRUE(duration.has_value());
    EXPECT_NEAR(*duration, listed_duration(text), 0.1);
}

TEST_F(FfmpegPlaylists, KeyedPiecesDecryptAsOpensslDoes) {
    Iv given{};
    // Two digits make a byte: for i = 3 the text at 6 is "33", which gives 0x33.
    for (std::size_t i = 0; i < 16; ++i) given[i] = static_cast<std::uint8_t>(std::stoi(explicit_iv.substr(2 * i, 2), nullptr, 16));
    for (const std::string name : {"keyed_iv", "keyed_seq"}) {
        const auto pieces = pieces_of(name);
        ASSERT_EQ(pieces.size(), segment_lines(playlist(name))) << name;
        std::vector<Bytes> saved;
        Bytes expected;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces[i];
            ASSERT_TRUE(piece.key.has_value()) << name;
            EXPECT_EQ(piece.key->url.text(), "http://media.test/" + name + "/key.bin");
            // The playlist starts at 7, so the third piece, i = 2, must carry the IV for sequence
            // number 9.
            EXPECT_EQ(piece.key->iv, name == "keyed_iv" ? given : sequence_iv(7 + i)) << name << " " << i;
            const Bytes cipher = fetched(piece);
            const auto clear = decrypt_piece(cipher, clip_key, piece.key->iv);
            ASSERT_TRUE(clear.has_value()) << name << " " << i;
            // In CBC the IV affects only the first 16 bytes of the clear text. The pieces of
            // keyed_seq therefore still end in valid padding, and both decryptions must agree even
            // though ffmpeg encrypted under other IVs.
            const Bytes theirs = openssl_decrypted(cipher, piece.key->iv);
            EXPECT_EQ(*clear, theirs) << name << " " << i;
            saved.push_back(*clear);
            expected.insert(expected.end(), theirs.begin(), theirs.end());
        }
        testing::TempFolder out;
        const fs::path clip = joined(saved, out.path() / "clip.ts");
        EXPECT_EQ(read_bytes(clip), expected) << name;
        if (name == "keyed_seq") continue;  // its first blocks decrypt under IVs ffmpeg did not use
        const auto duration = probed_duration(clip);
        ASSERT_TRUE(duration.has_value()) << name;
        EXPECT_NEAR(*duration, listed_duration(playlist(name)), 0.1) << name;
    }
}

TEST_F(FfmpegPlaylists, WrongKeyOnARealSegmentGivesNothing) {
    const auto pieces = pieces_of("keyed_seq");
    ASSERT_FALSE(pieces.empty());
    Key wrong = clip_key;
    // One flipped bit is enough to garble every block. CBC carries no checksum, so a wrong key
    // shows only through bad padding at the end.
    wrong[0] ^= 0x01;
    for (const Piece& piece : pieces) EXPECT_FALSE(decrypt_piece(fetched(piece), wrong, piece.key->iv).has_value());
}

TEST_F(FfmpegPlaylists, SingleFileRangesCoverTheFileInOrder) {
    const auto pieces = pieces_of("single");
    ASSERT_GT(pieces.size(), 1u);
    std::uint64_t next = 0;
    std::vector<Bytes> saved;
    for (const Piece& piece : pieces) {
        ASSERT_TRUE(piece.range.has_value());
        // Each range must begin where the last one ended. With the comparison to the file's size
        // after the loop, this rules out gaps, overlaps and a missing tail.
        EXPECT_EQ(piece.range->offset, next);
        EXPECT_EQ(piece.url.text(), pieces.front().url.text());
        next = piece.range->offset + piece.range->length;
        saved.push_back(fetched(piece));
    }
    const fs::path whole = folder_->path() / pieces.front().url.path().substr(1);
    EXPECT_EQ(next, fs::file_size(whole));
    testing::TempFolder out;
    EXPECT_EQ(read_bytes(joined(saved, out.path() / "clip.ts")), read_bytes(whole));
}

TEST_F(FfmpegPlaylists, Fmp4InitSectionComesFirstAndTheJoinPlays) {
    const auto pieces = pieces_of("fmp4");
    // At least two pieces: the initialisation section, which is a piece of its own, and one media
    // segment.
    ASSERT_GT(pieces.size(), 1u);
    EXPECT_TRUE(pieces.front().url.path().ends_with("init.mp4")) << pieces.front().url.text();
    std::vector<Bytes> saved;
    for (const Piece& piece : pieces) saved.push_back(fetched(piece));
    testing::TempFolder out;
    const fs::path clip = joined(saved, out.path() / "clip.mp4");
    // The fragments cannot be read without the initialisation section before them, so a duration
    // that matches the playlist also confirms the order of the join.
    const auto duration = probed_duration(clip);
    ASSERT_TRUE(duration.has_value());
    EXPECT_NEAR(*duration, listed_duration(playlist("fmp4")), 0.1);
}

}  // namespace
}  // namespace harvel::tools::pieces
