/*
 * Runs the settings screen: the account fields, the notification switch, the share mail and the
 * mailed record export. A login starts when editing of the password field ends, or on leaving with
 * both fields filled while no user is stored. Its result appears in a tagged alert, and
 * clickedButtonAtIndex reads the tag to close the screen or begin the record download. m_leaving
 * keeps one back tap from setting off both logins.
 */
#include "app/screens/account/Setting_Reg.h"

#include "app/screens/account/FormAlert.h"
#include "app/model/account/LoginExchange.h"
#include "app/screens/account/PickerLook.h"
#include "app/model/account/ShareMail.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/Settings.h"
#include "app/model/records/RecordExchangeCommand.h"
#include "app/model/server/Quovis.h"
#include "app/screens/kit/BarLook.h"
#include "app/screens/kit/QuovisNAV.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

std::shared_ptr<Setting_Reg> Setting_Reg::create()
{
    return std::shared_ptr<Setting_Reg>(new Setting_Reg());
}

void Setting_Reg::loadView()
{
    auto root = ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight });
    root->setBackgroundColor(ui::Color::white());
    setView(root);
    auto self = std::static_pointer_cast<Setting_Reg>(shared_from_this());

    m_bg = ui::ImageView::create({ 0, 0, 320, 368 });
    m_bg->setImageNamed("EStablishment_bg.png");
    m_bg->setTag(backgroundTag);
    // It holds every control.
    m_bg->setUserInteractionEnabled(true);
    root->addSubview(m_bg);
    // The lift moves the picture and, with it, all the controls inside; the form finds its fields
    // by tag under the same view.
    m_lift.setView(m_bg);
    m_form.setRoot(m_bg);

    m_share = ui::Button::create({ 12, 236, 296, 48 });
    m_share->setBackgroundColor(ui::Color::clear());
    m_share->setTag(shareTag);
    m_share->onTap = ui::weakAction(self, &Setting_Reg::next);
    m_bg->addSubview(m_share);

    auto exporter = ui::Button::create({ 12, 296, 296, 40 });
    exporter->setTag(exportTag);
    exporter->setTitle("导出宝宝记录（邮件附件）");
    exporter->setTitleFont(ui::Font::systemFont(15));
    exporter->setTitleColor(BarLook::pink);
    exporter->setBackgroundColor(ui::Color::white());
    exporter->setBorder(1, ui::Color::rgb(0.965, 0.647, 0.753));
    exporter->setCornerRadius(8);
    exporter->onTap = ui::weakAction(self, &Setting_Reg::exportByMail);
    m_bg->addSubview(exporter);

    // The switch shows what is stored, so that it reads the same each time the screen is built.
    m_switch = ui::Switch::create({ 206, 166 });
    m_switch->setTag(switchTag);
    m_switch->setOn(Quovis::StoredReg());
    // The screen owns the switch and the switch owns this callback, so a strong handle would form
    // a cycle and keep the screen alive.
    std::weak_ptr<Setting_Reg> weak = self;
    m_switch->onValueChanged = [weak] {
        if (auto screen = weak.lock())
            screen->switchAct(screen->m_switch->isOn());
    };
    m_bg->addSubview(m_switch);

    // An account on the device is shown, never replaced from here: also one a quick
    // registration stored in this run, whose level is still 0.
    buildFields(AppStatus::singtonAppStatus()->int_BodyStatus() > 0 || !Quovis::BackRes());
    m_download.addIndicator(*root);

    navigationItem().setHidesBackButton(true);
    auto back = ui::Button::createWithPicture({ 0, 0, 44, 24 }, "return_bt.png");
    back->onTap = ui::weakAction(self, &Setting_Reg::goFin);
    navigationItem().setLeftView(back);
}

void Setting_Reg::lockFields()
{
    for (int tag : { emailTag, passwordTag })
        if (auto field = m_form.field(tag)) {
            field->setUserInteractionEnabled(false);
            field->setEditable(false);
        }
}

void Setting_Reg::buildFields(bool locked)
{
    // Shares the screen's reference count while pointing at its text delegate base; held weakly,
    // it does not keep the screen alive.
    std::weak_ptr<ui::TextInputDelegate> delegate = std::shared_ptr<ui::TextInputDelegate>(shared_from_this(), static_cast<ui::TextInputDelegate*>(this));
    // Both fields share one layout and differ by tag and height: the e-mail field at y = 43, the
    // password at 85. The tag also picks hidden text and the keyboard type.
    for (const auto& [tag, y] : { std::pair { emailTag, 43.0 }, std::pair { passwordTag, 85.0 } }) {
        auto field = ui::TextField::create({ 96, y, 198, 30 });
        field->setTag(tag);
        field->setFont(ui::Font::systemFont(15));
        field->setDelegate(delegate);
        field->setSecureTextEntry(tag == passwordTag);
        if (tag == emailTag)
            field->setKeyboardType(ui::KeyboardType::EmailAddress);
        m_bg->addSubview(field);
    }
    if (locked) {
        // A registered user's account is shown, not changed here.
        lockFields();
        fillFromStatus();
    }
}

void Setting_Reg::fillFromStatus()
{
    auto status = AppStatus::singtonAppStatus();
    m_form.setText(emailTag, status->UMail());
    m_form.setText(passwordTag, status->UPass());
}

void Setting_Reg::viewWillAppear(bool)
{
    // While BackRes is true the fields belong to the person typing. Refilling them here would wipe
    // a half-entered login each time the screen came back.
    if (Quovis::BackRes())
        return;
    AppStatus::singtonAppStatus()->checkUerInfo();
    fillFromStatus();
}

std::shared_ptr<QuovisDelegate> Setting_Reg::asDownloadDelegate()
{
    // Whoever stores this pointer keeps the whole screen alive, which lets a running download
    // still reach its delegate.
    return std::shared_ptr<QuovisDelegate>(shared_from_this(), static_cast<QuovisDelegate*>(this));
}

std::weak_ptr<ui::AlertDelegate> Setting_Reg::asAlertDelegate()
{
    // Handed out weakly, unlike the download delegate: an alert left open does not hold the
    // screen.
    return std::shared_ptr<ui::AlertDelegate>(shared_from_this(), static_cast<ui::AlertDelegate*>(this));
}

void Setting_Reg::close()
{
    // Holds the screen through the pop, which may release the stack's reference to it.
    auto self = shared_from_this();
    auto stack = navigationController();
    // An alert may be answered after the screen has already left or been covered. Popping then
    // would take away some other screen.
    if (!stack || stack->topViewController() != self)
        return;
    // The shell's own back step, so that the main tabs come back at the root.
    if (auto shell = std::dynamic_pointer_cast<QuovisNAV>(stack))
        shell->LeftBtnDown();
    else
        stack->popViewController(false);
}

void Setting_Reg::goFin()
{
    // The keyboard goes first; the password field's end of editing must not log in as
    // well, since leaving decides on the login below.
    m_leaving = true;
    m_form.dropKeyboards();
    m_leaving = false;
    const std::optional<std::int64_t> users = ProfileStore::userCount();
    // An empty count means the store could not be read. It is treated like a stored user: the
    // screen closes and no login is tried.
    if (!users || *users != 0) {
        close();
        return;
    }
    const std::string email = m_form.text(emailTag);
    const std::string password = m_form.text(passwordTag);
    // Nothing typed: the user only looked in; leaving sends nothing.
    if (email.empty() && password.empty()) {
        close();
        return;
    }
    // Exactly one field is filled at this point, since the case of both empty has returned above.
    // The screen stays open for the missing one.
    if (email.empty() || password.empty()) {
        FormAlert::show(FormAlert::Code::Incomplete, asAlertDelegate());
        return;
    }
    // The screen is not closed here; the alert with the login's result decides that.
    FastLoginUserNamePassWord(email, password);
}

void Setting_Reg::FastLoginUserNamePassWord(const std::string& email, const std::string& password)
{
    // The account server would only refuse it, and an empty password must never leave the device.
    if (email.empty() || password.empty())
        return;
    // Keeps the screen alive until the exchange and its alert are done.
    auto self = shared_from_this();
    // The request blocks the main thread for up to the time-out: the spinner shows, drawn
    // once, before it starts.
    m_download.showIndicator(true);
    if (auto window = ui::Window::keyWindow())
        window->displayNow();
    LoginExchange::Outcome outcome = LoginExchange::run(email, password);
    m_download.showIndicator(false);
    if (outcome.noAnswer) {
        // No answer is a failed login the user must hear of; its button closes the screen.
        showLoginAlert(0);
        return;
    }
    // Neither an answer nor a missing one to report: the method ends without an alert and the
    // screen stays.
    if (!outcome.answered)
        return;
    // Kept before the store result is looked at, so the document is there even when storing the
    // user failed. An answer without a document leaves the earlier one in place.
    if (outcome.document)
        m_xml = outcome.document;
    // Comes before the code is shown: a user that could not be stored gets the closing alert, and
    // no download is marked as needed.
    if (outcome.storeFailed) {
        showMessage(LoginExchange::storeFailedMessage(outcome.storeProblem), closingTag);
        return;
    }
    // Set before the alert appears, because its button may begin the download. A login that
    // inserted no user leaves the mark alone.
    if (outcome.insertedUser)
        m_download.setNeeded(true);
    showLoginAlert(outcome.code);
}

void Setting_Reg::showLoginAlert(int code)
{
    // The code serves as both text selector and alert tag. Code 1, for example, becomes tag 1, and
    // the tap on that alert begins the download.
    showMessage(LoginExchange::resultMessage(code), code);
}

void Setting_Reg::showMessage(const std::string& message, int tag)
{
    FormAlert::showMessage(message, tag, asAlertDelegate());
}

void Setting_Reg::clickedButtonAtIndex(ui::Alert& alert, int)
{
    // The button index does not matter here, only the tag. An alert with a tag other than these is
    // just dismissed.
    if (alert.tag() == closingTag || alert.tag() == closingCodeTag)
        close();
    else if (alert.tag() == 1)
        m_download.begin(asDownloadDelegate());
}

void Setting_Reg::loadingStart()
{
    m_download.loadingStart(asDownloadDelegate());
}

void Setting_Reg::DownloadActivitiesFinish(bool finished)
{
    platform::Log::info(std::string("settings: the record download ended ") + (finished ? "with" : "without") + " success");
    // The pointer returned by finish is held to the end of the method, so that ending the download
    // cannot release the screen too early. The stored user is applied after a failed download as
    // well.
    auto self = m_download.finish();
    FirstLoginDownload::applyStoredUser();
}

void Setting_Reg::switchAct(bool on)
{
    AppStatus::singtonAppStatus()->setNotificationEnabled(on ? 1 : 0);
    if (on)
        Quovis::OpenReg();
    else
        Quovis::CloseReg();
}

void Setting_Reg::next()
{
    auto& composer = platform::Services::shared().mail();
    // Without a usable mail account nothing is presented, so the person gets an alert instead of a
    // tap with no effect.
    if (!composer->canSendMail()) {
        ui::Alert::create({}, "请填写您的email地址", {}, "好")->show();
        return;
    }
    composer->setBarTint(PickerLook::tint);
    std::weak_ptr<Setting_Reg> weak = std::static_pointer_cast<Setting_Reg>(shared_from_this());
    // The answer comes after this method has returned, perhaps when the screen is gone. The error
    // is logged either way; only the alert needs the screen.
    composer->present(ShareMail::make(Settings::shared().storePageLink()), [weak](platform::MailResult result, const std::string& error) {
        if (!error.empty())
            platform::Log::error("share mail: " + error);
        if (auto screen = weak.lock())
            screen->mailComposeController(result);
    });
}

void Setting_Reg::exportByMail()
{
    auto& composer = platform::Services::shared().mail();
    // Tested before the archive is written, so that no export is made that could not be sent.
    if (!composer->canSendMail()) {
        ui::Alert::create({}, "请填写您的email地址", {}, "好")->show();
        return;
    }
    // The archive is made in the sandbox and read back; nothing of it stays on the disk.
    const std::filesystem::path file = platform::Paths::documents() / exportFileName;
    std::string error;
    std::optional<std::string> bytes;
    // A failed write leaves bytes empty and puts the reason in error. The inner scope closes the
    // stream before the file is removed.
    if (RecordExchangeCommand::writeArchive(file, error)) {
        std::ifstream in(file, std::ios::binary);
        bytes = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ec;
    // Runs after success and failure alike, so a half-written archive goes too. With the error
    // code a failed removal does not throw, and the mail is still offered.
    std::filesystem::remove(file, ec);
    if (!bytes) {
        platform::Log::error("record export: " + error);
        ui::Alert::create("提示", "记录导出失败", {}, "好")->show();
        return;
    }
    platform::MailMessage message;
    message.subject = "宝宝记录导出";
    message.body = "附件是宝宝记录的导出文件：每种记录一个CSV文件，另有复检资料和礼物愿望，可用电子表格打开，也可用 velnor import 导回。";
    // The attachment takes over the bytes read above, so it does not depend on the removed file.
    // They are moved, not copied, and bytes must not be used after this.
    message.attachments.push_back({ exportFileName, "application/zip", std::move(*bytes) });
    std::weak_ptr<Setting_Reg> weak = std::static_pointer_cast<Setting_Reg>(shared_from_this());
    composer->present(std::move(message), [weak](platform::MailResult result, const std::string& mailError) {
        if (!mailError.empty())
            platform::Log::error("record export mail: " + mailError);
        if (auto screen = weak.lock())
            screen->mailComposeController(result);
    });
}

void Setting_Reg::mailComposeController(platform::MailResult result)
{
    // Other results show no alert and leave the screen open.
    if (result != platform::MailResult::Sent && result != platform::MailResult::Failed)
        return;
    auto alert = ui::Alert::create("电邮", result == platform::MailResult::Sent ? "发送成功" : "发送失败", asAlertDelegate(), "Ok");
    // With this tag the alert's button closes the screen, after a failed mail as well as a sent
    // one.
    alert->setTag(closingTag);
    alert->show();
}

void Setting_Reg::didBeginEditing(ui::TextInput&)
{
    // The target is a fixed position, not a step from the current one, so going from one field to
    // the other does not raise the content twice.
    m_lift.liftTo(-keyboardRoom);
}

void Setting_Reg::didEndEditing(ui::TextInput& input)
{
    m_lift.lower();
    // Leaving the password field in whatever way tries the login, not just Return. With either
    // field empty FastLoginUserNamePassWord returns at once, and goFin sets m_leaving to do its
    // own login instead.
    if (input.tag() == passwordTag && !m_leaving)
        FastLoginUserNamePassWord(m_form.text(emailTag), m_form.text(passwordTag));
}

bool Setting_Reg::shouldReturn(ui::TextInput& input)
{
    m_lift.lower();
    // Giving up the keyboard ends the editing, so Return in the password field leads to the login
    // in didEndEditing. Return in the e-mail field only closes the keyboard.
    input.resignFirstResponder();
    return true;
}
