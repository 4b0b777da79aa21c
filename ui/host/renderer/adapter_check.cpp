/*
 * Sorts the context's adapter into hardware or CPU by its renderer name and checks it against what
 * the attempt wants. The switches can hide either kind or let a CPU renderer pass as hardware;
 * choose_adapter takes them as an argument and reads no environment itself. A refusal carries a
 * line describing the adapter found.
 */
#include "ui/host/renderer/adapter_check.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "ui/host/renderer/test_switches.h"

namespace harvel::ui::host {
namespace {

std::string_view wanted_name(DrawAttempt wanted) {
    switch (wanted) {
        case DrawAttempt::Software: return "software";
        case DrawAttempt::Any: return "usable";
        case DrawAttempt::None: return "(none wanted)";
        default: return "hardware";
    }
}

}  // namespace

AdapterSwitches adapter_switches() {
    return {.no_hardware = test_switch_on("QRV_TEST_NO_HARDWARE"),
            .software_card = test_switch_on("QRV_TEST_SOFTWARE_CARD"),
            .no_software = test_switch_on("QRV_TEST_NO_SOFTWARE")};
}

bool is_cpu_renderer(std::string_view gl_renderer) {
    std::string lower(gl_renderer);
    // Through unsigned char, as tolower is undefined for negative values other than EOF.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::ranges::any_of(std::array<std::string_view, 3>{"llvmpipe", "softpipe", "swrast"},
                               [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

std::string driver_line(const ContextFacts& adapter) {
    std::string line = std::string(display_name(DrawAttempt::Hardware)) + " on " + adapter.renderer;
    if (!adapter.version.empty()) line += " (driver " + adapter.version + ")";
    if (is_cpu_renderer(adapter.renderer)) line += " [software]";
    return line;
}

std::expected<void, std::string> choose_adapter(DrawAttempt wanted, const ContextFacts& adapter,
                                                const AdapterSwitches& switches) {
    const bool cpu = is_cpu_renderer(adapter.renderer);
    // The two kinds can overlap: llvmpipe with software_card set counts as both. no_hardware wins
    // over software_card.
    const bool hardware = !switches.no_hardware && (!cpu || switches.software_card);
    const bool software = cpu && !switches.no_software;
    bool found = false;
    // None is refused whatever the adapter, which forces the fall to the next attempt.
    switch (wanted) {
        case DrawAttempt::Software: found = software; break;
        case DrawAttempt::Any: found = hardware || software; break;
        case DrawAttempt::None: found = false; break;
        default: found = hardware; break;
    }
    if (found) return {};
    // For a hardware attempt on llvmpipe with no version known: "no hardware GLX adapter among
    // [GLX on llvmpipe [software]]".
    return std::unexpected("no " + std::string(wanted_name(wanted)) + " " +
                           std::string(display_name(DrawAttempt::Hardware)) + " adapter among [" +
                           driver_line(adapter) + "]");
}

}  // namespace harvel::ui::host
