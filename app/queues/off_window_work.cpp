#include "app/queues/queue_records.h"

#include "logging/logger.h"

namespace harvel::app {

void OffWindowWork::spawn_named(std::string name, std::vector<std::string> argv) {
    std::string line;
    for (const auto& word : argv) line += " " + word;
    logging::logger("harvel::app")->info("job \"{}\" not started here:{}", name, line);
}

void OffWindowWork::open_in_shell(std::string path) {
    logging::logger("harvel::app")->info("no opener here for {}", path);
}

void OffWindowWork::keep_awake(const KeepAwake&) {}

}  // namespace harvel::app
