#pragma once

#include "app/model/server/RecordChanges.h"

#include "platform/base/NotificationCenter.h"

#include <any>
#include <memory>

// Calls `handler` of `screen` with every RecordChanges posted while the screen is alive: what
// a read of the records, or an upload placed under another id, changed on the device.
template<typename Screen>
void observeRecordChanges(const std::shared_ptr<Screen>& screen, void (Screen::*handler)(const RecordChanges&))
{
    std::weak_ptr<Screen> weak = screen;
    platform::NotificationCenter::defaultCenter().addObserver(screen, RecordChanges::notificationName, [weak, handler](const std::any& object) {
        const auto* changes = std::any_cast<RecordChanges>(&object);
        if (auto alive = weak.lock(); alive && changes)
            (alive.get()->*handler)(*changes);
    });
}
