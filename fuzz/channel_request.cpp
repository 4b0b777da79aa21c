// A line of the automation channel as the listener reads it, and an
// envelope written back as the client would send it: what a client writes
// must read back as the same envelope.

#include <variant>

#include "fuzz/fuzz_input.h"
#include "ipc/envelope.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text_of(data, size);
    const auto line = ipc::read_client_line(text);
    if (!line || !std::holds_alternative<ipc::Envelope>(*line)) return 0;
    const auto& envelope = std::get<ipc::Envelope>(*line);
    if (auto written = ipc::write_envelope(envelope)) {
        auto again = ipc::read_client_line(*written);
        if (!again || *again != *line) __builtin_trap();
    }
    return 0;
}
