/*
 * Turns the outcome code of a red egg send into its message and shows it in an alert.
 */
#include "app/screens/RedEggController/RedEggOutcomeAlert.h"

#include "app/model/server/RedEggSend.h"

#include "platform/ui/Alert.h"

std::string RedEggOutcomeAlert::message(int outcome)
{
    switch (outcome) {
    case RedEggSend::NoRecipientsNoPhoto:
        return "因联系人为空且宝宝图像为空，发送红鸡蛋MMS失败！";
    case RedEggSend::NoPhoto:
        return "因宝宝图像为空，发送红鸡蛋MMS失败！";
    case RedEggSend::NoRecipients:
        return "因联系人为空，发送红鸡蛋MMS失败！";
    case RedEggSend::Sent:
        return "发送红鸡蛋MMS成功！";
    // Codes without a case of their own end here, among them RedEggSend::Failed, which reads as a
    // busy network.
    default:
        return "网络忙，发送红鸡蛋MMS失败，请稍候重试。";
    }
}

void RedEggOutcomeAlert::show(int outcome)
{
    ui::Alert::create("发送提示", message(outcome), {}, "确定")->show();
}
