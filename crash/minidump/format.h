#pragma once
// The minidump's on-disk records, in the form Breakpad's Linux writer
// gives them and lldb reads: little-endian, packed, offsets (RVAs) from the
// file's start. Only what the writer of this folder puts out is here.

#include <cstddef>
#include <cstdint>

namespace harvel::crash::minidump {

inline constexpr std::uint32_t header_signature = 0x504d444d;  // "MDMP"
inline constexpr std::uint32_t header_version = 0xa793;

enum class StreamType : std::uint32_t {
    ThreadList = 3,
    ModuleList = 4,
    MemoryList = 5,
    Exception = 6,
    SystemInfo = 7,
    ThreadNames = 24,
    LinuxProcStatus = 0x47670004,
    LinuxAuxv = 0x47670008,
    LinuxMaps = 0x47670009,
};

inline constexpr std::uint16_t processor_amd64 = 9;
inline constexpr std::uint32_t platform_linux = 0x8201;
inline constexpr std::uint32_t context_amd64_full = 0x0010000b;  // control, integer, segments, FP
// A dump asked for without a crash, as Breakpad's Linux writer marks it.
// The request's own code (0x0CCA11ED) read as a signal number makes lldb
// 14 hang while it loads the dump, so the file carries this one instead.
inline constexpr std::uint32_t exception_code_dump_requested = 0xFFFFFFFF;
inline constexpr std::uint32_t codeview_elf_build_id = 0x4270454c;  // "BpEL"

#pragma pack(push, 1)

struct Location {
    std::uint32_t data_size = 0;
    std::uint32_t rva = 0;
};

struct MemoryDescriptor {
    std::uint64_t start = 0;
    Location memory;
};

struct Header {
    std::uint32_t signature = header_signature;
    std::uint32_t version = header_version;
    std::uint32_t stream_count = 0;
    std::uint32_t stream_directory_rva = 0;
    std::uint32_t checksum = 0;
    std::uint32_t time_date_stamp = 0;
    std::uint64_t flags = 0;
};

struct Directory {
    std::uint32_t stream_type = 0;
    Location location;
};

struct Thread {
    std::uint32_t thread_id = 0;
    std::uint32_t suspend_count = 0;
    std::uint32_t priority_class = 0;
    std::uint32_t priority = 0;
    std::uint64_t teb = 0;
    MemoryDescriptor stack;
    Location context;
};

// FXSAVE's 512 bytes, the same image as the kernel's user_fpregs_struct.
struct FloatSave {
    std::byte bytes[512];
};

struct ContextAmd64 {
    std::uint64_t home[6] = {};
    std::uint32_t context_flags = context_amd64_full;
    std::uint32_t mx_csr = 0;
    std::uint16_t cs = 0, ds = 0, es = 0, fs = 0, gs = 0, ss = 0;
    std::uint32_t eflags = 0;
    std::uint64_t dr0 = 0, dr1 = 0, dr2 = 0, dr3 = 0, dr6 = 0, dr7 = 0;
    std::uint64_t rax = 0, rcx = 0, rdx = 0, rbx = 0, rsp = 0, rbp = 0, rsi = 0, rdi = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint64_t rip = 0;
    FloatSave float_save = {};
    std::byte vector_registers[26 * 16] = {};
    std::uint64_t vector_control = 0;
    std::uint64_t debug_control = 0;
    std::uint64_t last_branch_to_rip = 0;
    std::uint64_t last_branch_from_rip = 0;
    std::uint64_t last_exception_to_rip = 0;
    std::uint64_t last_exception_from_rip = 0;
};

struct ExceptionStream {
    std::uint32_t thread_id = 0;
    std::uint32_t alignment = 0;
    std::uint32_t exception_code = 0;
    std::uint32_t exception_flags = 0;
    std::uint64_t exception_record = 0;
    std::uint64_t exception_address = 0;
    std::uint32_t number_parameters = 0;
    std::uint32_t alignment2 = 0;
    std::uint64_t exception_information[15] = {};
    Location thread_context;
};

struct SystemInfo {
    std::uint16_t processor_architecture = processor_amd64;
    std::uint16_t processor_level = 0;     // the CPU family
    std::uint16_t processor_revision = 0;  // model << 8 | stepping
    std::uint8_t number_of_processors = 0;
    std::uint8_t product_type = 0;
    std::uint32_t major_version = 0;
    std::uint32_t minor_version = 0;
    std::uint32_t build_number = 0;
    std::uint32_t platform_id = platform_linux;
    std::uint32_t csd_version_rva = 0;
    std::uint16_t suite_mask = 0;
    std::uint16_t reserved = 0;
    std::uint32_t vendor_id[3] = {};
    std::uint32_t version_information = 0;
    std::uint32_t feature_information = 0;
    std::uint32_t amd_extended_cpu_features = 0;
};

struct VersionInfo {
    std::uint32_t fields[13] = {};
};

struct Module {
    std::uint64_t base_of_image = 0;
    std::uint32_t size_of_image = 0;
    std::uint32_t checksum = 0;
    std::uint32_t time_date_stamp = 0;
    std::uint32_t module_name_rva = 0;
    VersionInfo version_info;
    Location cv_record;
    Location misc_record;
    std::uint64_t reserved0 = 0;
    std::uint64_t reserved1 = 0;
};

struct ThreadName {
    std::uint32_t thread_id = 0;
    std::uint64_t name_rva = 0;
};

#pragma pack(pop)

static_assert(sizeof(Header) == 32);
static_assert(sizeof(Thread) == 48);
static_assert(sizeof(ContextAmd64) == 1232);
static_assert(sizeof(ExceptionStream) == 168);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(Module) == 108);
static_assert(sizeof(ThreadName) == 12);

}  // namespace harvel::crash::minidump
