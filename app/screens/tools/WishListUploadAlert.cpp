#include "app/screens/tools/WishListUploadAlert.h"

#include "app/model/core/Database.h"

#include "platform/ui/Alert.h"

std::string WishListUploadAlert::message(const Quovis::WishListUploadOutcome& outcome)
{
    std::string text = outcome.accepted ? "发送成功！" : "发送失败！";
    // What was sent is not kept on the device: the person must not take it for saved.
    if (outcome.notStored != DatabaseProblem::None)
        text += "\n" + Database::describe(outcome.notStored) + "，愿望清单未能保存到本机。";
    return text;
}

void WishListUploadAlert::show(const Quovis::WishListUploadOutcome& outcome)
{
    ui::Alert::create("", message(outcome), {}, "OK")->show();
}
