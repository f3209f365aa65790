#pragma once

#include <string>

// Told by the message editor when it closes going on to the recipients: the message.
class giftMsgViewDelegate {
public:
    virtual ~giftMsgViewDelegate() = default;
    virtual void giftMsgViewFeedBack(const std::string& /*text*/) {}
};
