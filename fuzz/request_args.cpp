// The window program's start-up arguments read into a request: the input
// is the arguments apart by NUL bytes, as a command line hands them over.

#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "ipc/request.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    for (const auto piece : fuzz::split(fuzz::text_of(data, size), std::string_view("\0", 1)))
        arguments.emplace_back(piece);
    (void)ipc::IpcRequest::from_args(arguments);
    (void)ipc::IpcRequest::skipped_args(arguments);
    return 0;
}
