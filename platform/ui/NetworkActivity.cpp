/*
 * Counts the live NetworkActivity objects in one shared counter; the indicator is visible while it
 * exceeds zero.
 */
#include "platform/ui/NetworkActivity.h"

namespace ui {

namespace {

int& holders()
{
    static int count = 0;
    return count;
}

}

NetworkActivity::NetworkActivity()
{
    ++holders();
}

NetworkActivity::~NetworkActivity()
{
    --holders();
}

bool NetworkActivity::isIndicatorVisible()
{
    return holders() > 0;
}

}
