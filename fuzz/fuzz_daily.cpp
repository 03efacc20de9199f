// Fuzz target: the daily level's stored history and post queue, read, won and written
// back, the friends' results as the graph answers them, and a typed date.
#include "daily/daily_history.h"
#include "daily/daily_sync.h"
#include "rules/calendar.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int today = 20821;
    std::string error;
    game::History h = game::History::read(text, &error);
    (void)h.currentStreak(today);
    h.recordWin(today, today, 1 + static_cast<int>(size % 6), "12");
    (void)game::History::read(h.write(), nullptr);
    game::PostQueue q = game::PostQueue::read(text, &error);
    q.add({today, 3, 7});
    q.trim(today);
    (void)game::PostQueue::read(q.write(), nullptr);
    (void)game::readFriendResults(text, &error);
    if (const rules::Result<int, std::string> day = rules::parseDate(text)) (void)rules::dateText(day.value());
    return 0;
}
