#include "backend/server/WorkSlots.h"

#include <algorithm>

namespace velnor::backend {

WorkSlots::Held::Held(WorkSlots& slots, int count)
    : m_slots(slots)
    , m_count(std::clamp(count, 0, slots.m_total))
{
    std::unique_lock lock(slots.m_mutex);
    const std::uint64_t ticket = slots.m_nextTicket++;
    slots.m_changed.wait(lock, [&] { return slots.m_serving == ticket && slots.m_free >= m_count; });
    slots.m_free -= m_count;
    ++slots.m_serving;
    // The next in line may find enough slots free already.
    slots.m_changed.notify_all();
}

WorkSlots::Held::~Held()
{
    {
        std::lock_guard lock(m_slots.m_mutex);
        m_slots.m_free += m_count;
    }
    m_slots.m_changed.notify_all();
}

}
