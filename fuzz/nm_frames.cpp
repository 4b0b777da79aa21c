// The native-messaging host's frames as a browser writes them to its
// standard input, each body read as a message and answered (the answers
// go nowhere); what the host then does with a message is not this.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/fuzz_input.h"
#include "nmhost/answer.h"
#include "nmhost/browser_loop.h"
#include "nmhost/message.h"

using namespace harvel;

namespace {

std::string answer(std::string_view body) {
    auto message = nmhost::parse_message(body);
    if (!message) return nmhost::write_answer(nmhost::refusal(nmhost::why_refused, message.error().text));
    return "{}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int in = ::memfd_create("frames", MFD_CLOEXEC);
    if (in < 0) return 0;
    const auto text = fuzz::text_of(data, size);
    if (::write(in, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::lseek(in, 0, SEEK_SET) == 0)
        (void)nmhost::serve_frames(in, out, answer);
    ::close(in);
    return 0;
}
