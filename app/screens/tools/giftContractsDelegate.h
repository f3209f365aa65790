#pragma once

class RecipientList;

// Told by the recipient overlay: a recipient was swiped away (the list as it is now), Send was
// pressed, or the overlay closed without sending.
class giftContractsDelegate {
public:
    virtual ~giftContractsDelegate() = default;
    virtual void userDeletesomecontracts(const RecipientList& /*contracts*/) {}
    virtual void userWillsendgiftwishlist() {}
    virtual void giftContractsViewDissmiss() {}
};
