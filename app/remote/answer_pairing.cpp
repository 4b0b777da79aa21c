// The answer to a pairing request: a new code and the addresses to open,
// with the QR text of the first address and the code.

#include "app/core/app.h"
#include "app/remote/remote_link.h"
#include "ipc/answers/answer_fields.h"
#include "logging/logger.h"
#include "model/remote/qr_text.h"

namespace harvel::app {

std::string App::answer_pairing() {
    const std::vector<std::string> addresses = remote_page_addresses(remote.get());
    auto written = [](const auto& answer) {
        auto text = ipc::write_answer(answer);
        return text ? std::move(*text) : std::string();
    };
    if (addresses.empty()) {
        return written(ipc::error_answer(ipc::answer_text::remote_not_listening, ipc::answer_code::remote_off));
    }
    auto code = remote->new_pairing_code();
    if (!code) {
        logging::logger("harvel::app")->error("remote control: no pairing code: {}", code.error());
        return written(ipc::error_answer(code.error()));
    }
    ipc::PairAnswer answer;
    answer.code = std::move(*code);
    answer.urls = addresses;
    answer.qr = model::qr_text(addresses.front() + "#pair=" + answer.code);
    return written(answer);
}

}  // namespace harvel::app
