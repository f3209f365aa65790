#pragma once

// Told by the quantity editor when it closes with Done: the slot index it was opened for and
// the quantity typed (an empty field gives 0).
class giftNumViewDelegate {
public:
    virtual ~giftNumViewDelegate() = default;
    virtual void giftNumViewDisappear(int /*tag*/, int /*giftNum*/) {}
};
