/*
 * Turns the queue list into Start or Stop entries whose commands name a queue by its position in
 * the span.
 */
#include "ui/main/app_menus/queue_entries.h"

#include "i18n/tr.h"

namespace harvel::ui::app_menus {

MenuEntries queue_start_stop_entries(std::span<const model::Queue> queues, bool start) {
    const std::string pattern = start ? i18n::tr("Start {queue}") : i18n::tr("Stop {queue}");
    const app::CommandKind kind = start ? app::CommandKind::StartQueue : app::CommandKind::StopQueue;
    MenuEntries entries;
    for (std::size_t i = 0; i < queues.size(); ++i) {
        const std::string name = queue_name_label(queues[i].name);
        const std::string label = lasting_label(i18n::format_named(pattern, {{"queue", name}}));
        // One test serves both directions: a running queue gives `true != true`, off, under Start.
        entries.push_back(item(label, queue_command(kind, i), queues[i].running != start));
    }
    return entries;
}

}  // namespace harvel::ui::app_menus
