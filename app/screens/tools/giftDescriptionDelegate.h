#pragma once

#include <string>

// Told by the description editor when it closes with Done: the slot index it was opened for
// and the text.
class giftDescriptionDelegate {
public:
    virtual ~giftDescriptionDelegate() = default;
    virtual void giftDescriptionWillDispear(int /*tag*/, const std::string& /*description*/) {}
};
