// A request of the automation channel, as it stands alone and inside an
// envelope, and written back as the client would send it.

#include "fuzz/fuzz_input.h"
#include "ipc/envelope.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text_of(data, size);
    if (auto request = ipc::read_request(text)) (void)ipc::write_request(*request);
    if (auto envelope = ipc::read_envelope(text)) (void)ipc::write_envelope(*envelope);
    return 0;
}
