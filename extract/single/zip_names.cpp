/*
 * Works out an entry's name and mode from its central record alone. zip_entry_name tries three
 * readings in a fixed order, and the last, code page 437, takes any bytes, so bytes that are not
 * UTF-8 still give a name. The mode comes from the external attributes, read according to the
 * system that made the entry, and is_zip_link rests on that mode.
 */
#include "extract/single/zip_names.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "i18n/text_pieces.h"

namespace harvel::extract {
namespace {

constexpr std::uint16_t unicode_path_extra = 0x7075;
constexpr std::uint8_t host_msdos = 0;
constexpr std::uint8_t host_unix = 3;
constexpr std::uint32_t special_bits = 07000;
constexpr std::uint32_t dos_folder_attribute = 0x10;
constexpr std::uint32_t dos_read_only_attribute = 0x01;
constexpr std::uint32_t dos_folder_mode = 040775;
constexpr std::uint32_t dos_file_mode = 0100664;
// Clears the write bits: 040775 becomes 040555 and 0100664 becomes 0100444.
constexpr std::uint32_t dos_read_only_mask = 0140555;
constexpr std::uint32_t link_bits = 0xA000;

std::uint32_t crc_of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The Unicode path record's text, when it still belongs to the stored name.
std::optional<std::string> unicode_path(const ZipRecord& record) {
    const std::string_view field = extra_field(record.extra, unicode_path_extra);
    // One byte that is passed over, four bytes of CRC, then the text.
    if (field.size() < 5) return std::nullopt;
    std::uint32_t crc = 0;
    for (int i = 0; i < 4; ++i) crc |= static_cast<std::uint32_t>(static_cast<unsigned char>(field[1 + i])) << (8 * i);
    const std::string_view text = field.substr(5);
    // A name changed after the field was written no longer matches the CRC, and the stale text is
    // dropped.
    if (crc != crc_of(record.raw_name) || !i18n::is_utf8(text)) return std::nullopt;
    return std::string(text);
}

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

}  // namespace

std::string from_code_page_437(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open("ibm-437", &status));
    std::string text;
    if (U_FAILURE(status)) {
        // Without the converter the ASCII part of the name survives and each other byte becomes a
        // question mark.
        for (char c : bytes) text += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        return text;
    }
    // Sized for the worst case, two units a byte here and three UTF-8 bytes a unit below, plus a
    // terminator.
    std::vector<UChar> wide(bytes.size() * 2 + 1);
    const int32_t length = ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    std::vector<char> narrow(static_cast<std::size_t>(length) * 3 + 1);
    int32_t narrow_length = 0;
    UErrorCode to_utf8 = U_ZERO_ERROR;
    u_strToUTF8(narrow.data(), static_cast<int32_t>(narrow.size()), &narrow_length, wide.data(), length, &to_utf8);
    return std::string(narrow.data(), static_cast<std::size_t>(narrow_length));
}

std::string zip_entry_name(const ZipRecord& record) {
    if (auto text = unicode_path(record)) return *text;
    if (i18n::is_utf8(record.raw_name)) return record.raw_name;
    return from_code_page_437(record.raw_name);
}

std::optional<std::uint32_t> zip_unix_mode(const ZipRecord& record) {
    if (record.external == 0) return std::nullopt;
    const std::uint32_t upper = record.external >> 16;
    if (record.host_system() == host_msdos) {
        std::uint32_t mode = (record.external & dos_folder_attribute) != 0 ? dos_folder_mode : dos_file_mode;
        if ((record.external & dos_read_only_attribute) != 0) mode &= dos_read_only_mask;
        return mode;
    }
    // The mask drops setuid, setgid and sticky, so 0104755 comes back as 0100755.
    if (record.host_system() == host_unix || upper != 0) return upper & ~special_bits;
    return std::nullopt;
}

bool is_zip_link(const ZipRecord& record) {
    const auto mode = zip_unix_mode(record);
    // Both bits must be set: 0120777 holds 0xA000, while a regular file's 0100644 has just 0x8000.
    return mode && (*mode & link_bits) == link_bits;
}

}  // namespace harvel::extract
