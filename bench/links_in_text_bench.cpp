// The link finder over 64 MiB of generated text (a link every line, in
// prose, parentheses, quotes and markup, one magnet link at the very end)
// and over twice that: its time beside `grep -oiE` with an equivalent
// pattern on the same file (in a UTF-8 locale and in the C locale), the time ratio of the two sizes (linear work
// gives about 2) and the finder's peak memory in a process of its own.
// Prints figures; asserts nothing.
//
//   links_in_text_bench [folder for the generated files]   (default: the current folder)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "model/transfer/links_in_text.h"
#include "bench/support/peak_memory.h"

using namespace harvel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t mebibyte = 1 << 20;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string generated_text(std::size_t size) {
    static constexpr std::string_view forms[] = {
        "see https://mirror{h}.example/files/{n}/setup-{n}.exe for details\n",
        "(ftp://ftp{h}.example/pub/{n}.iso) and more text after it, as people write\n",
        "<a href=\"http://cdn{h}.example/v/{n}?x=1&amp;y=2\">video {n}</a>\n",
        "*https://files{h}.example/a/b/{n}.zip* said someone in a chat\n",
        "plain words without any address at all, to pad the lines a little {n}\n",
    };
    std::string text;
    text.reserve(size + 256);
    for (std::size_t n = 0; text.size() < size; ++n) {
        std::string line(forms[n % std::size(forms)]);
        for (std::size_t at; (at = line.find("{h}")) != std::string::npos;) line.replace(at, 3, std::to_string(n % 97));
        for (std::size_t at; (at = line.find("{n}")) != std::string::npos;) line.replace(at, 3, std::to_string(n));
        text += line;
    }
    const std::string_view magnet = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=last\n";
    text.resize(size - magnet.size());
    text += magnet;
    return text;
}

// In a process of its own, so that the peak is this size's alone.
struct Run {
    double ms = 0;
    long peak_kib = 0;
    std::size_t links = 0;
};

Run run_child(const fs::path& file) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    FILE* child = ::popen((self.string() + " --scan " + file.string()).c_str(), "r");
    Run run;
    if (child == nullptr) return run;
    if (std::fscanf(child, "%lf %ld %zu", &run.ms, &run.peak_kib, &run.links) != 3) run = {};
    ::pclose(child);
    return run;
}

// In a UTF-8 locale, as the finder reads the text, and in the C locale,
// grep's fastest (bytes only).
double grep_ms(const fs::path& file, const std::string& locale) {
    const std::string command =
        "LC_ALL=" + locale + " grep -aoiE "
        "'(https?|ftps?)://[^][:space:]\"<>\\\\^`{|}()[]+|magnet:[?][^][:space:]\"<>\\\\^`{|}()[]+' '" +
        file.string() + "' | cat > /dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "grep failed\n");
    return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--scan") {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto start = Clock::now();
        const auto links = model::transfer::links_in_text(text);
        const double ms = ms_since(start);
        std::printf("%f %ld %zu\n", ms, bench::own_peak_kib(), links.size());
        return links.empty() || links.back().url.rfind("magnet:", 0) != 0 ? 1 : 0;
    }
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    double first_ms = 0;
    for (std::size_t mib : {64, 128}) {
        const fs::path file = folder / ("links-in-text-bench-" + std::to_string(mib) + ".txt");
        {
            std::ofstream out(file, std::ios::binary);
            const std::string text = generated_text(mib * mebibyte);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        const Run ours = run_child(file);
        const double grep = grep_ms(file, "C.UTF-8");
        const double grep_bytes = grep_ms(file, "C");
        std::printf("%3zu MiB: links_in_text %8.1f ms (%zu links), peak %ld MiB\n", mib, ours.ms, ours.links,
                    ours.peak_kib / 1024);
        std::printf("         grep -oiE in C.UTF-8 %8.1f ms (ratio %.2f), in C %8.1f ms (ratio %.2f)\n", grep,
                    grep > 0 ? ours.ms / grep : 0.0, grep_bytes, grep_bytes > 0 ? ours.ms / grep_bytes : 0.0);
        if (mib == 64) first_ms = ours.ms;
        else std::printf("time for twice the text: %.2f times\n", first_ms > 0 ? ours.ms / first_ms : 0.0);
        fs::remove(file);
    }
    return 0;
}
