/*
 * Sets up the feeding editor by giving RecordEditor the Feeding screen kind; the base does the
 * editing.
 */
#include "app/screens/records/Track_BitandSupSubview.h"

std::shared_ptr<Track_BitandSupSubview> Track_BitandSupSubview::create()
{
    return std::shared_ptr<Track_BitandSupSubview>(new Track_BitandSupSubview());
}

Track_BitandSupSubview::Track_BitandSupSubview()
    : RecordEditor(RecordScreenKind::of(RecordKind::Feeding))
{
}
