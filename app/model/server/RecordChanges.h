#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What reading the records again, or an upload the server placed under another id, changed
// on the device: the days whose records changed, per store code, and the rows that moved to
// another id. Posted on the main thread (NotificationCenter, name below) once the change is
// stored, so that a screen showing one of the days reloads and an editor holding a moved id
// follows its row.
struct RecordChanges {
    static constexpr const char* notificationName = "RecordsChanged";

    struct Move {
        int storeCode = 0;
        std::int64_t from = 0;
        std::int64_t to = 0;
    };

    std::set<std::pair<int, std::string>> days;
    std::vector<Move> moves;

    bool empty() const { return days.empty() && moves.empty(); }
    bool touches(int storeCode, const std::string& day) const { return days.count({ storeCode, day }) > 0; }
    bool touchesKind(int storeCode) const;
    // The id `id` of the kind has after the moves, in their order.
    std::int64_t follow(int storeCode, std::int64_t id) const;

    // Posts them on the calling thread, which must be the main thread; nothing when empty.
    void post() const;
};
