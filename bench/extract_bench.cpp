// The in-process readers beside 7-Zip on the same archives: a deflate zip
// and a tar.xz of generated files (half text, half incompressible), each
// extracted into a staging folder and moved into place by us, then by
// `7zz x`, in one run. Prints wall times, their ratio (target: at most
// 1.3) and our peak memory (target: under 64 MiB), measured in a child
// process of its own. Then a tar of many entries of one name (100,000 by
// default), each numbered as it lands: its time (target: under a minute).
//
// Usage: extract_bench [--bytes N] [--same-names N] [--folder DIR]
//        (2 GiB in /tmp by default)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "extract/lib/records.h"
#include "extract/safe/context.h"
#include "extract/safe/move_into_place.h"
#include "extract/single/tar_reader.h"
#include "extract/single/zip_reader.h"

namespace fs = std::filesystem;
using namespace harvel::extract;

namespace {

constexpr std::uint64_t file_bytes = 8ULL << 20;

void run(const std::string& line) {
    if (std::system(line.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", line.c_str());
        std::exit(1);
    }
}

void make_tree(const fs::path& tree, std::uint64_t total) {
    fs::create_directories(tree);
    std::mt19937_64 random(42);
    std::string block(file_bytes, '\0');
    for (std::uint64_t made = 0, n = 0; made < total; made += file_bytes, ++n) {
        if (n % 2 == 0) {
            for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + (i * 7 + n) % 26);
        } else {
            for (char& c : block) c = static_cast<char>(random());
        }
        std::ofstream(tree / ("file" + std::to_string(n) + ".bin"), std::ios::binary).write(block.data(), block.size());
    }
}

struct Measured {
    double seconds = 0;
    long peak_kib = 0;
};

// The extraction in a child, so its peak memory is its own.
template <typename Work>
Measured measure(Work work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "extraction failed\n");
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

template <typename Reader>
bool ours(const fs::path& destination, Reader reader) {
    auto staging = make_staging_folder(destination);
    if (!staging) return false;
    ExtractContext context(*staging, limits_for_archive(1ULL << 40), nullptr);
    if (!reader(context)) return false;
    return move_into_place(std::move(*staging), "bench", 1, {}).has_value();
}

void report(const char* what, const Measured& mine, const Measured& seven) {
    std::printf("%-8s ours %.2f s, 7zz %.2f s, ratio %.2f (target <= 1.3); our peak %ld KiB (target < 65536)\n",
                what, mine.seconds, seven.seconds, mine.seconds / seven.seconds, mine.peak_kib);
}

// `count` entries all named "same.txt", a few bytes each.
void make_same_names(const fs::path& tar, std::uint64_t count) {
    run("python3 -c \"import io, sys, tarfile\n"
        "with tarfile.open(sys.argv[1], 'w') as t:\n"
        "    for n in range(int(sys.argv[2])):\n"
        "        data = b'%d\\n' % n\n"
        "        info = tarfile.TarInfo('same.txt'); info.size = len(data)\n"
        "        t.addfile(info, io.BytesIO(data))\n\" '" +
        tar.string() + "' " + std::to_string(count));
}

void compare_with_seven_zip(const fs::path& folder, std::uint64_t total) {
    make_tree(folder / "tree", total);
    run("cd '" + folder.string() + "/tree' && zip -q -r -6 ../bench.zip .");
    run("cd '" + folder.string() + "' && XZ_OPT='-1 -T0' tar -C tree -cJf bench.tar.xz .");

    const Measured zip_ours = measure([&] {
        return ours(folder / "ours-zip", [&](ExtractContext& c) { return extract_zip(folder / "bench.zip", c, {}).has_value(); });
    });
    const Measured zip_seven = measure([&] {
        return std::system(("7zz x -bd -y -o'" + (folder / "7z-zip").string() + "' '" + (folder / "bench.zip").string() +
                            "' > /dev/null").c_str()) == 0;
    });
    report("zip", zip_ours, zip_seven);
    fs::remove_all(folder / "ours-zip");
    fs::remove_all(folder / "7z-zip");

    const Measured xz_ours = measure([&] {
        return ours(folder / "ours-xz", [&](ExtractContext& c) {
            return extract_tar(folder / "bench.tar.xz", ArchiveKind::TarXz, c).has_value();
        });
    });
    const Measured xz_seven = measure([&] {
        return std::system(("7zz x -so '" + (folder / "bench.tar.xz").string() + "' | 7zz x -bd -y -si -ttar -o'" +
                            (folder / "7z-xz").string() + "' > /dev/null").c_str()) == 0;
    });
    report("tar.xz", xz_ours, xz_seven);
    fs::remove_all(folder / "ours-xz");
    fs::remove_all(folder / "7z-xz");
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t total = 2ULL << 30;
    std::uint64_t same_names = 100000;
    fs::path folder = fs::temp_directory_path() / "extract-bench";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--bytes") total = std::stoull(argv[i + 1]);
        if (std::string(argv[i]) == "--same-names") same_names = std::stoull(argv[i + 1]);
        if (std::string(argv[i]) == "--folder") folder = argv[i + 1];
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (total > 0) compare_with_seven_zip(folder, total);

    make_same_names(folder / "same.tar", same_names);
    const Measured same = measure([&] {
        return ours(folder / "ours-same", [&](ExtractContext& c) {
            return extract_tar(folder / "same.tar", ArchiveKind::Tar, c).has_value();
        });
    });
    std::printf("%llu entries of one name: %.2f s (target < 60)\n", static_cast<unsigned long long>(same_names),
                same.seconds);
    fs::remove_all(folder);
    return 0;
}
