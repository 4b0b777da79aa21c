/*
 * Unpacks a zip by pairing the directory's records with libzip's entries by index. extract_zip
 * opens the volumes, reads the records and turns away Deflate64 or overlapping archives before
 * libzip gets the chain as its source. extract_entry then takes one entry at a time, checks it if
 * it is AES, opens it and hands its data to the context through ZipEntryData. The directory reads,
 * the AES check and libzip all use the one chain, so its position is shared. Errors from opening
 * go through zip_error_outcome, while those met in reading data become a ReadFailure.
 */
#include "extract/single/zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <memory>

#include "extract/lib/archive_kind.h"
#include "extract/single/zip_aes.h"
#include "extract/single/zip_calls.h"
#include "extract/single/zip_directory.h"
#include "extract/single/zip_names.h"
#include "extract/volumes/volume_chain.h"
#include "extract/volumes/volume_name.h"
#include "i18n/text_pieces.h"

namespace harvel::extract {
namespace {

constexpr std::uint16_t method_stored = 0;
constexpr std::uint16_t method_deflate = 8;
constexpr std::uint16_t method_deflate64 = 9;
constexpr std::string_view unsupported_method = "unsupported compression method";


// The method that decodes the data: an AES entry names it in its extra.
std::uint16_t real_method(const ZipRecord& record) {
    if (record.method != aes_method_id) return record.method;
    const std::string_view field = extra_field(record.extra, aes_extra_id);
    // The method is the little-endian pair at bytes 5 and 6, so 08 00 gives 8. A shorter field
    // leaves 99, which extract_entry turns away as unsupported.
    if (field.size() < 7) return record.method;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(field[5]) |
                                      static_cast<unsigned char>(field[6]) << 8);
}

// libzip reads the archive through the chain: a numbered split set and a
// single file look the same to it.
// libzip refuses a whole archive when one name is flagged UTF-8 and is
// not; our names come from the directory we read, so libzip is shown
// those flags cleared: the offsets of the flag bytes to mask.
constexpr std::uint16_t utf8_flag = 0x0800;
// Flags are stored low byte first, so bit 11 is bit 3 of the second byte: hence the + 1 on each
// offset below.
constexpr std::uint64_t central_flags_at = 8;
constexpr std::uint64_t local_flags_at = 6;

std::vector<std::uint64_t> false_utf8_flags(const std::vector<ZipRecord>& records) {
    std::vector<std::uint64_t> offsets;
    for (const ZipRecord& record : records) {
        if ((record.flags & utf8_flag) == 0 || i18n::is_utf8(record.raw_name)) continue;
        offsets.push_back(record.central_offset + central_flags_at + 1);
        offsets.push_back(record.local_offset + local_flags_at + 1);
    }
    return offsets;
}

// Refers to extract_zip's chain, and libzip keeps a pointer to this state, so both must outlive
// the archive.
struct ChainSource {
    VolumeChain& chain;
    std::vector<std::uint64_t> masked;  // high bytes of the flags to clear bit 11 in
    zip_error_t last_error;
};

// libzip's callback: a negative result means failure, and libzip then fetches last_error with
// ZIP_SOURCE_ERROR. A branch that fails therefore has last_error set before it returns -1.
zip_int64_t chain_source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& chain = static_cast<ChainSource*>(state)->chain;
    zip_error_t& last_error = static_cast<ChainSource*>(state)->last_error;
    switch (command) {
        case ZIP_SOURCE_OPEN: chain.seek(0); return 0;
        case ZIP_SOURCE_CLOSE: return 0;
        // Nothing to free: the state and the chain belong to extract_zip.
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_READ: {
            // Taken before the read, which moves the position on.
            const std::uint64_t start = chain.position();
            auto got = chain.read(std::span<char>(static_cast<char*>(data), static_cast<std::size_t>(length)));
            if (!got) {
                libzip()->zip_error_set(&last_error, ZIP_ER_READ, got.error().value());
                return -1;
            }
            // A flag byte is cleared in whichever read covers it. With a masked offset of 109 and
            // 50 bytes read from 100, byte 9 of the buffer loses its 0x08. The change is made in
            // the buffer, not in the archive.
            for (std::uint64_t offset : static_cast<ChainSource*>(state)->masked) {
                if (offset >= start && offset < start + *got)
                    static_cast<char*>(data)[offset - start] &= static_cast<char>(~(utf8_flag >> 8));
            }
            return static_cast<zip_int64_t>(*got);
        }
        case ZIP_SOURCE_SEEK: {
            libzip()->zip_error_init(&last_error);
            // Resolves the request against the current position and the size, and fails with
            // last_error set when the target falls outside the chain.
            const zip_int64_t to = libzip()->zip_source_seek_compute_offset(
                chain.position(), chain.size(), data, length, &last_error);
            if (to < 0) return -1;
            chain.seek(static_cast<std::uint64_t>(to));
            return 0;
        }
        case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(chain.position());
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            libzip()->zip_stat_init(st);
            st->size = chain.size();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return libzip()->zip_error_to_data(&last_error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return libzip()->zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
        default: libzip()->zip_error_set(&last_error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// Numbered volumes are joined by open_volume_chain. Any other name gives a chain of one part, its
// length taken from the open file rather than from the path.
std::expected<VolumeChain, ExtractError> open_source(const std::filesystem::path& path) {
    const auto volume = parse_volume_name(file_name_text(path));
    if (volume && volume->style == VolumeStyle::Numbered) return open_volume_chain(path);
    i18n::OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(ExtractError::io(errno));
    struct stat own {};
    if (::fstat(file.get(), &own) != 0) return std::unexpected(ExtractError::io(errno));
    std::vector<VolumeChain::Part> parts;
    parts.push_back({std::move(file), static_cast<std::uint64_t>(own.st_size)});
    return VolumeChain(std::move(parts));
}

// WinZip's AE-2 entries store no CRC (their HMAC, checked before the
// entry is opened, guards the data), yet libzip 1.7 checks the zero CRC
// and fails once the data is read through.
bool stores_no_crc(const ZipRecord& record) { return is_aes_entry(record) && !aes_keeps_crc(record); }

// Borrows the zip_file_t that extract_entry owns, so it must not be read after that is closed.
// CRCs are handled in three ways: AE-1 data is summed here, AE-2 data has libzip's CRC error
// excused, and other data is left to libzip.
class ZipEntryData : public EntryData {
public:
    ZipEntryData(zip_file_t* file, const ZipRecord& record)
        : file_(file),
          size_(record.uncompressed),
          no_crc_(stores_no_crc(record)),
          own_crc_(is_aes_entry(record) && aes_keeps_crc(record)),
          stored_crc_(record.crc) {}
    // Gives the count read, 0 at the end, or a failure. The AE-1 sum is judged at the read that
    // returns 0, so a caller that stops sooner does not learn of a mismatch.
    std::expected<std::size_t, ReadFailure> read(std::span<char> buffer) override {
        const zip_int64_t got = libzip()->zip_fread(file_, buffer.data(), buffer.size());
        if (got > 0) {
            delivered_ += static_cast<std::uint64_t>(got);
            if (own_crc_) crc_ = ::crc32(crc_, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
            return static_cast<std::size_t>(got);
        }
        // An AE-1 entry's CRC is checked here, whatever libzip checks.
        if (got == 0 && own_crc_ && crc_ != stored_crc_)
            return std::unexpected(ReadFailure{ReadFailure::Kind::InvalidData, {}, "its data fails its CRC check"});
        if (got == 0) return 0;
        // Reached with a negative count. The CRC error is excused for AE-2 alone, and then just
        // when the full declared size has been delivered, so data cut short still fails.
        zip_error_t* error = libzip()->zip_file_get_error(file_);
        // The HMAC was checked before the entry was opened: the data is
        // whole.
        if (no_crc_ && delivered_ == size_ && libzip()->zip_error_code_zip(error) == ZIP_ER_CRC) return 0;
        if (libzip()->zip_error_system_type(error) == ZIP_ET_SYS)
            return std::unexpected(
                ReadFailure{ReadFailure::Kind::Io, {libzip()->zip_error_code_system(error), std::generic_category()}, {}});
        return std::unexpected(ReadFailure{ReadFailure::Kind::InvalidData, {}, libzip()->zip_error_strerror(error)});
    }

private:
    zip_file_t* file_;
    std::uint64_t size_;
    bool no_crc_;
    bool own_crc_;
    std::uint32_t stored_crc_;
    uLong crc_ = ::crc32(0L, Z_NULL, 0);
    std::uint64_t delivered_ = 0;
};

bool is_folder_name(std::string_view name) { return name.ends_with('/') || name.ends_with('\\'); }

// The order matters: an unsupported method is refused before libzip is asked, the AES check uses
// the shared chain before the entry is opened, and a link is left out before its name could make
// it a folder.
std::expected<void, ExtractError> extract_entry(zip_t* archive, VolumeChain& chain, zip_uint64_t index,
                                                const ZipRecord& record, ExtractContext& context,
                                                const std::optional<std::string>& password) {
    const std::uint16_t method = real_method(record);
    if (method != method_stored && method != method_deflate)
        return std::unexpected(ExtractError::damaged(std::string(unsupported_method)));
    // Without a password the check is skipped, and opening the entry reports the missing one,
    // which becomes PasswordNeeded.
    if (is_aes_entry(record) && password) {
        if (auto checked = check_aes_entry(chain, record, *password); !checked) return checked;
    }
    std::unique_ptr<zip_file_t, ZipFileClose> file(
        libzip()->zip_fopen_index_encrypted(archive, index, 0, password ? password->c_str() : nullptr));
    if (!file) return std::unexpected(zip_error_outcome(*libzip()->zip_get_error(archive), password.has_value()));
    const std::string name = zip_entry_name(record);
    if (is_zip_link(record)) {
        context.leave_out(name, "link");
        return {};
    }
    if (is_folder_name(name)) return context.make_folder_entry(name);
    ZipEntryData data(file.get(), record);
    auto written = context.write_entry({name, record.uncompressed, zip_unix_mode(record)}, data);
    // The traditional scheme checks one byte of the password, so a wrong
    // one that passes shows only as data that fails its CRC. An AES
    // entry's password and data were both checked before it was opened.
    if (!written && record.encrypted() && !is_aes_entry(record) && written.error().is<ExtractError::Damaged>())
        return std::unexpected(ExtractError{ExtractError::WrongPassword{}});
    return written;
}

}  // namespace

// The const is cast away because zip_error_strerror wants a pointer it may write through.
// ZIP_ER_NOPASSWD counts as WrongPassword when a password was given.
ExtractError zip_error_outcome(const zip_error_t& error, bool password_given) {
    auto& mutable_error = const_cast<zip_error_t&>(error);
    if (libzip()->zip_error_system_type(&mutable_error) == ZIP_ET_SYS)
        return ExtractError::io(libzip()->zip_error_code_system(&mutable_error));
    switch (libzip()->zip_error_code_zip(&mutable_error)) {
        case ZIP_ER_NOPASSWD:
            return password_given ? ExtractError{ExtractError::WrongPassword{}}
                                  : ExtractError{ExtractError::PasswordNeeded{}};
        case ZIP_ER_WRONGPASSWD: return ExtractError{ExtractError::WrongPassword{}};
        case ZIP_ER_COMPNOTSUPP: return ExtractError::damaged(std::string(unsupported_method));
        default: return ExtractError::damaged(libzip()->zip_error_strerror(&mutable_error));
    }
}

std::expected<void, ExtractError> extract_zip(const std::filesystem::path& path, ExtractContext& context,
                                              const std::optional<std::string>& password) {
    // Must stay first: the code below, the callback and the closers all call through the table
    // without testing it.
    if (libzip() == nullptr) return std::unexpected(ExtractError::io(ELIBACC));
    auto chain = open_source(path);
    if (!chain) return std::unexpected(chain.error());
    auto records = read_zip_directory(*chain);
    if (!records) return std::unexpected(records.error());
    // No decoder of Deflate64 is at hand; 7-Zip has one, and nothing may
    // be written before the archive goes there whole.
    for (const ZipRecord& record : *records)
        if (real_method(record) == method_deflate64) return std::unexpected(ExtractError{ExtractError::NeedsSevenZip{}});
    // Done before libzip or the context sees an entry, so nothing is written from an archive that
    // fails here.
    if (auto checked = check_no_overlap(*chain, *records); !checked) return checked;

    // Declared before archive and so destroyed after it: zip_discard still calls chain_source with
    // this state.
    ChainSource state{*chain, false_utf8_flags(*records), {}};
    libzip()->zip_error_init(&state.last_error);
    zip_error_t error;
    libzip()->zip_error_init(&error);
    zip_source_t* source = libzip()->zip_source_function_create(chain_source, &state, &error);
    if (source == nullptr) return std::unexpected(zip_error_outcome(error, password.has_value()));
    std::unique_ptr<zip_t, ZipClose> archive(libzip()->zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // A failed open leaves the source with the caller; a successful one hands it to the
        // archive, which frees it.
        libzip()->zip_source_free(source);
        // Built before zip_error_fini, which frees text that zip_error_strerror may have returned.
        auto outcome = zip_error_outcome(error, password.has_value());
        libzip()->zip_error_fini(&error);
        return std::unexpected(outcome);
    }
    // Records and libzip's entries are matched by index, so a differing count could pair a name
    // with another entry's data.
    if (static_cast<std::uint64_t>(libzip()->zip_get_num_entries(archive.get(), 0)) != records->size())
        return std::unexpected(ExtractError::damaged("the zip's central directory is damaged"));
    for (std::size_t index = 0; index < records->size(); ++index) {
        if (auto done = extract_entry(archive.get(), *chain, index, (*records)[index], context, password); !done) return done;
    }
    return {};
}

}  // namespace harvel::extract
