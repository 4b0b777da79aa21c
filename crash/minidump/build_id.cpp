// Reading build IDs from the program headers' notes (sections as the
// fallback, for files whose notes are not loaded).

#include "crash/minidump/build_id.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace harvel::crash::minidump {
namespace {

// Walks the notes of one segment or section and returns a copy of the first build ID's bytes,
// which therefore outlives the libelf handle. Null data, as libelf gives on failure, counts as no
// notes.
std::vector<std::byte> build_id_in(Elf_Data* data) {
    if (data == nullptr) return {};
    GElf_Nhdr note;
    std::size_t offset = 0, name_offset = 0, desc_offset = 0;
    // gelf_getnote returns the offset of the following note, and 0 when there is none left or the
    // data is malformed, which ends the loop.
    while ((offset = gelf_getnote(data, offset, &note, &name_offset, &desc_offset)) > 0) {
        const char* base = static_cast<const char*>(data->d_buf);
        // The name size of 4 counts the terminating zero of "GNU", so the comparison covers it
        // too.
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
            std::memcmp(base + name_offset, "GNU", 4) == 0) {
            const auto* first = reinterpret_cast<const std::byte*>(base + desc_offset);
            return {first, first + note.n_descsz};
        }
    }
    return {};
}

std::vector<std::byte> from_program_headers(Elf* elf) {
    std::size_t count = 0;
    if (elf_getphdrnum(elf, &count) != 0) return {};
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Phdr header;
        if (gelf_getphdr(elf, static_cast<int>(i), &header) == nullptr || header.p_type != PT_NOTE)
            continue;
        // The segment is addressed by its file offset and file size, so no section table is
        // needed; ELF_T_NHDR has libelf treat the chunk as notes.
        auto id = build_id_in(elf_getdata_rawchunk(elf, static_cast<int64_t>(header.p_offset),
                                                   header.p_filesz, ELF_T_NHDR));
        if (!id.empty()) return id;
    }
    return {};
}

std::vector<std::byte> from_sections(Elf* elf) {
    for (Elf_Scn* section = elf_nextscn(elf, nullptr); section != nullptr;
         section = elf_nextscn(elf, section)) {
        GElf_Shdr header;
        if (gelf_getshdr(section, &header) == nullptr || header.sh_type != SHT_NOTE) continue;
        auto id = build_id_in(elf_getdata(section, nullptr));
        if (!id.empty()) return id;
    }
    return {};
}

}  // namespace

std::vector<std::byte> read_build_id(const std::filesystem::path& file) {
    // libelf requires this call before elf_begin, which fails without it.
    elf_version(EV_CURRENT);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::vector<std::byte> id;
    if (Elf* elf = elf_begin(fd, ELF_C_READ_MMAP, nullptr)) {
        if (elf_kind(elf) == ELF_K_ELF) {
            id = from_program_headers(elf);
            if (id.empty()) id = from_sections(elf);
        }
        // The ID is already copied out, so the mapping it was read from can go.
        elf_end(elf);
    }
    ::close(fd);
    return id;
}

bool is_elf_file(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file shorter than four bytes, or a path that opens but cannot be read such as a folder,
    // gives false.
    std::array<char, 4> magic{};
    const bool elf = ::read(fd, magic.data(), magic.size()) == 4 && std::memcmp(magic.data(), ELFMAG, 4) == 0;
    ::close(fd);
    return elf;
}

}  // namespace harvel::crash::minidump
