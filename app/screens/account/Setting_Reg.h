#pragma once

#include "app/screens/account/AccountForm.h"
#include "app/screens/account/FirstLoginDownload.h"
#include "app/model/server/QuovisDelegate.h"

#include "platform/services/MailComposer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/KeyboardLift.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class AnswerDocument;

namespace ui {
class ActivityIndicator;
class Button;
class ImageView;
class Switch;
}

// The settings screen: the account's e-mail and password (shown and locked for a registered
// user, else a login from here, with the first login's download), the reminder switch and the
// share of the app by e-mail. Every control lies on the background picture, which carries the
// captions and moves up while a field is edited. The rows below the share leave room on the
// picture for more actions.
class Setting_Reg : public ui::ViewController, public ui::TextInputDelegate, public ui::AlertDelegate, public QuovisDelegate {
public:
    static constexpr int backgroundTag = 775;
    static constexpr int shareTag = 776;
    static constexpr int switchTag = 777;
    // Below the share row: the baby's records as a zip of CSV files attached to a mail.
    static constexpr int exportTag = 778;
    static constexpr const char* exportFileName = "velnor-records.zip";
    static constexpr int emailTag = 999;
    static constexpr int passwordTag = 1000;
    static constexpr double keyboardRoom = 50;
    // The alerts after which the screen closes: the failed login (0), code 100, the mail result (0).
    static constexpr int closingTag = 0;
    static constexpr int closingCodeTag = 100;

    static std::shared_ptr<Setting_Reg> create();

    void goFin();
    void FastLoginUserNamePassWord(const std::string& email, const std::string& password);
    void showLoginAlert(int code);
    void loadingStart();
    void switchAct(bool on);
    void next();
    void exportByMail();
    void mailComposeController(platform::MailResult result);

    void DownloadActivitiesFinish(bool finished) override;
    void clickedButtonAtIndex(ui::Alert& alert, int index) override;
    void didBeginEditing(ui::TextInput& input) override;
    void didEndEditing(ui::TextInput& input) override;
    bool shouldEndEditing(ui::TextInput&) override { return true; }
    bool shouldReturn(ui::TextInput& input) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "Setting_Reg"; }

    bool needDownload() const { return m_download.needed(); }
    const std::shared_ptr<ui::ActivityIndicator>& indi() const { return m_download.indicator(); }
    const std::shared_ptr<AnswerDocument>& xml() const { return m_xml; }
    const std::shared_ptr<ui::ImageView>& bg() const { return m_bg; }
    const std::shared_ptr<ui::Switch>& reminderSwitch() const { return m_switch; }
    std::string fieldText(int tag) const { return m_form.text(tag); }

private:
    Setting_Reg() = default;
    void buildFields(bool locked);
    void lockFields();
    void fillFromStatus();
    void close();
    void showMessage(const std::string& message, int tag);
    std::shared_ptr<QuovisDelegate> asDownloadDelegate();
    std::weak_ptr<ui::AlertDelegate> asAlertDelegate();

    std::shared_ptr<ui::ImageView> m_bg;
    std::shared_ptr<ui::Switch> m_switch;
    std::shared_ptr<ui::Button> m_share;
    AccountForm m_form;
    ui::KeyboardLift m_lift;
    std::shared_ptr<AnswerDocument> m_xml;
    bool m_leaving = false;
    // Holds the screen from the success alert until the download reports, so that leaving
    // meanwhile still lets the level and the push registration follow the stored user.
    FirstLoginDownload m_download;
};
