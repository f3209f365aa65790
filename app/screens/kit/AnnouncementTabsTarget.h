#pragma once

// The birth announcement's side of its tab strip: the shell sends each tab to the visible
// screen when that screen takes them.
class AnnouncementTabsTarget {
public:
    virtual ~AnnouncementTabsTarget() = default;
    virtual void usePhotoblums() { }
    virtual void useCamera() { }
    virtual void actionsInSheet() { }
};
