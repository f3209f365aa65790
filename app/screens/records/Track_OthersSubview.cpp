/*
 * Sets up the editor of other records by giving RecordEditor the Others screen kind.
 */
#include "app/screens/records/Track_OthersSubview.h"

std::shared_ptr<Track_OthersSubview> Track_OthersSubview::create()
{
    return std::shared_ptr<Track_OthersSubview>(new Track_OthersSubview());
}

Track_OthersSubview::Track_OthersSubview()
    : RecordEditor(RecordScreenKind::of(RecordKind::Others))
{
}
