/*
 * Asks the store for the day next to m_date, takes it over and brings the label and the next-day
 * button in line with it.
 */
#include "app/screens/records/DayStepper.h"

#include "app/model/records/store/Track_SqliteObject.h"

#include "platform/base/Calendar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void DayStepper::step(Direction direction)
{
    const std::vector<int> result = Track_SqliteObject::mySql().changeDate(direction, m_date);
    // A result of another size leaves m_date as it was, and the button is then hidden.
    if (result.size() == 4) {
        m_date.year = result[0];
        m_date.month = result[1];
        m_date.day = result[2];
    }
    const bool beforeToday = result.size() == 4 && result[3] == 1;
    if (m_nextButton)
        m_nextButton->setHidden(!beforeToday);
    if (m_dateLable)
        m_dateLable->setText(platform::calendar::chineseDayText(m_date));
}

std::string DayStepper::dayText() const
{
    return platform::calendar::dayText(m_date);
}
