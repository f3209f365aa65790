/*
 * Picks a fault for a request by comparing one random draw with the running sum of the configured
 * shares, after an optional delay.
 */
#include "backend/server/FaultMode.h"

#include <chrono>
#include <thread>

namespace velnor::backend {

FaultMode::FaultMode(const FaultSettings& settings)
    : m_settings(settings)
    , m_random(settings.seed ? settings.seed : std::random_device {}())
{
}

FaultMode::Fault FaultMode::next()
{
    if (!m_settings.active())
        return Fault::None;
    if (m_settings.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_settings.delayMs));
    double draw;
    {
        // The generator is shared between threads and needs the lock; the sleep stays outside it,
        // so delayed requests do not queue behind each other.
        std::lock_guard guard(m_mutex);
        draw = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
    }
    if (draw < m_settings.refuse)
        return Fault::Refuse;
    // With refuse 0.1 and html 0.2, a draw of 0.25 passes the first test and falls below 0.3,
    // giving Html.
    if (draw < m_settings.refuse + m_settings.html)
        return Fault::Html;
    if (draw < m_settings.refuse + m_settings.html + m_settings.drop)
        return Fault::Drop;
    if (draw < m_settings.total())
        return Fault::DropAfter;
    return Fault::None;
}

}
