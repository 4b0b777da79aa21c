// An FTP server's replies, line by line as curl's header callback hands
// them over, each with its line end.

#include <string>

#include "engine/ftp/ftp_replies.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::FtpReplies replies;
    for (const auto line : fuzz::split(fuzz::text_of(data, size), "\n")) {
        (void)replies.add_line(std::string(line) + "\n");
    }
    (void)replies.last();
    return 0;
}
