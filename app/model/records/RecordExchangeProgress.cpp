/*
 * Redraws one status line in place: update writes only when the file or its whole percentage
 * changes, and wipe, which the destructor also calls, clears it.
 */
#include "app/model/records/RecordExchangeProgress.h"

#include <ostream>

RecordExchangeProgress::RecordExchangeProgress(std::ostream& terminal)
    : m_terminal(terminal)
{
}

RecordExchangeProgress::~RecordExchangeProgress()
{
    wipe();
}

void RecordExchangeProgress::update(const std::string& file, std::size_t done, std::size_t total)
{
    if (total < shownFrom)
        return;
    if (done >= total) {
        wipe();
        return;
    }
    // Rounded down: of 100000 rows, 40000 to 40999 all give 40, so that stretch draws once.
    const int percent = static_cast<int>(done * 100 / total);
    if (m_drawn && file == m_file && percent == m_percent)
        return;
    m_file = file;
    m_percent = percent;
    // Back to the start of the line, the figure, then the rest of the line cleared.
    m_terminal << '\r' << file << ": " << percent << "% of " << total << " rows\x1b[K" << std::flush;
    m_drawn = true;
}

void RecordExchangeProgress::wipe()
{
    if (!m_drawn)
        return;
    m_terminal << "\r\x1b[K" << std::flush;
    m_drawn = false;
    m_percent = -1;
}
