/*
 * Sets up the sleep editor by giving RecordEditor the Sleeping screen kind.
 */
#include "app/screens/records/Track_SleepSubview.h"

std::shared_ptr<Track_SleepSubview> Track_SleepSubview::create()
{
    return std::shared_ptr<Track_SleepSubview>(new Track_SleepSubview());
}

Track_SleepSubview::Track_SleepSubview()
    : RecordEditor(RecordScreenKind::of(RecordKind::Sleeping))
{
}
