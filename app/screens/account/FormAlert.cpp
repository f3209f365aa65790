/*
 * Turns the account screens' numeric form codes into Chinese messages and shows them as alerts.
 * Both show() overloads look the text up in message() and end in showMessage(), which builds, tags
 * and shows the alert; the tag is what the delegate later reads to tell alerts apart.
 */
#include "app/screens/account/FormAlert.h"

std::string FormAlert::message(int code)
{
    switch (code) {
    case 0:
        return "两次输入的密码不一致，请确认。";
    case 1:
        return "请输入正确的手机号";
    case 2:
        return "请输入正确的年龄";
    case 3:
        return "请完整填写所有项目";
    case 8:
        return "保存成功";
    case 9:
        return "恭喜，注册成功";
    case 10:
        return "注册失败";
    case 100:
        return "密码中请不要输入空格!";
    case 101:
        return "请输入正确的邮箱地址";
    default:
        return {};
    }
}

std::shared_ptr<ui::Alert> FormAlert::show(int code, std::weak_ptr<ui::AlertDelegate> delegate)
{
    return showMessage(message(code), code, std::move(delegate));
}

std::shared_ptr<ui::Alert> FormAlert::show(Code code, std::weak_ptr<ui::AlertDelegate> delegate)
{
    // The text is still looked up by the real code, 100, while the tag becomes 0; Code::EmailForm,
    // for one, keeps 101.
    const int tag = code == Code::PasswordSpaces ? 0 : static_cast<int>(code);
    return showMessage(message(code), tag, std::move(delegate));
}

std::shared_ptr<ui::Alert> FormAlert::showMessage(const std::string& message, int tag, std::weak_ptr<ui::AlertDelegate> delegate)
{
    auto alert = ui::Alert::create({}, message, std::move(delegate), "好");
    alert->setTag(tag);
    alert->show();
    return alert;
}
