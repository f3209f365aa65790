#pragma once

#include "app/model/server/Quovis.h"

#include <string>

// The verdict of a wish-list upload as the person sees it: an alert with no title, "发送成功！"
// or "发送失败！", a line more when the list could not be kept on the device, and "OK".
class WishListUploadAlert {
public:
    static std::string message(const Quovis::WishListUploadOutcome& outcome);
    static void show(const Quovis::WishListUploadOutcome& outcome);
};
