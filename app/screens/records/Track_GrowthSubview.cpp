/*
 * Sets up the growth editor by giving RecordEditor the Growth screen kind, without further steps.
 */
#include "app/screens/records/Track_GrowthSubview.h"

std::shared_ptr<Track_GrowthSubview> Track_GrowthSubview::create()
{
    return std::shared_ptr<Track_GrowthSubview>(new Track_GrowthSubview());
}

Track_GrowthSubview::Track_GrowthSubview()
    : RecordEditor(RecordScreenKind::of(RecordKind::Growth))
{
}
