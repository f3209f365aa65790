/*
 * Counts the live NetworkActivity objects, up on construction and down on destruction, so
 * overlapping holders keep the indicator on until the last goes.
 */
#include "platform/ui/NetworkActivity.h"

#include "platform/base/MainThread.h"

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
    VELNOR_ASSERT_MAIN_THREAD(this);
    ++holders();
}

NetworkActivity::~NetworkActivity()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    --holders();
}

bool NetworkActivity::isIndicatorVisible()
{
    return holders() > 0;
}

}
