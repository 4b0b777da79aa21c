// A request of the automation channel, as it stands alone and inside an
// envelope, and written back as the client would send it: what a client
// writes must read back as the same request.

#include "fuzz/fuzz_input.h"
#include "ipc/envelope.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text_of(data, size);
    if (auto request = ipc::read_request(text)) {
        if (auto written = ipc::write_request(*request)) {
            auto again = ipc::read_request(*written);
            if (!again || *again != *request) __builtin_trap();
        }
    }
    if (auto envelope = ipc::read_envelope(text)) {
        if (auto written = ipc::write_envelope(*envelope)) {
            auto again = ipc::read_envelope(*written);
            if (!again || *again != *envelope) __builtin_trap();
        }
    }
    return 0;
}
