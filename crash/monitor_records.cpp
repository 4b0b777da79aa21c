/*
 * Folds one message into the monitor's kept records: a record message overwrites its slot, a bare
 * one sets a mark.
 */
#include "crash/monitor_records.h"

namespace harvel::crash {

void apply_monitor_message(MonitorRecords& records, std::uint32_t number, std::string_view body) {
    switch (static_cast<MessageKind>(number)) {
        case MessageKind::Session:
            records.session = read_session(body);
            break;
        case MessageKind::Panic:
            records.panic = read_panic(body);
            break;
        case MessageKind::Freeze:
            records.freeze = read_freeze(body);
            // A new freeze cancels an earlier recovery: Freeze, AnswersAgain, Freeze leaves
            // answers_again false. Both marks change even when the body did not read and the slot
            // is empty.
            records.answers_again = false;
            records.frozen = true;
            break;
        case MessageKind::AnswersAgain:
            records.answers_again = true;
            break;
        case MessageKind::Closing:
            records.closing = true;
            break;
        case MessageKind::AppState:
            records.app_state = read_app_state(body);
            break;
        default:
            break;
    }
}

}  // namespace harvel::crash
