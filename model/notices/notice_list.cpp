/*
 * Gathers notices in one vector behind a mutex until a caller takes them all.
 */
#include "model/notices/notice_list.h"

#include <mutex>
#include <utility>

namespace harvel::model {

namespace {

struct NoticeList {
    std::mutex mutex;
    std::vector<Notice> notices;
};

NoticeList& notice_list() {
    static NoticeList list;
    return list;
}

}  // namespace

void push_notice(std::string kind, std::string message) {
    NoticeList& list = notice_list();
    const std::lock_guard lock(list.mutex);
    list.notices.push_back(Notice{std::move(kind), std::move(message)});
}

std::vector<Notice> take_notices() {
    NoticeList& list = notice_list();
    const std::lock_guard lock(list.mutex);
    // Leaves an empty list behind under the same lock, so a notice pushed concurrently lands in
    // exactly one batch.
    return std::exchange(list.notices, {});
}

}  // namespace harvel::model
