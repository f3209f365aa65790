#pragma once

#include <cstddef>

namespace velnor::common {

// The most bytes the data server takes in one field of an activity record: a free text (the
// remark, the title of an Others record) and a short value (a day, a time, an amount, a
// colour). The server refuses a record with a longer field, so the app never queues one.
struct RecordFieldLimits {
    static constexpr std::size_t textBytes = 64 * 1024;
    static constexpr std::size_t valueBytes = 256;
};

}
