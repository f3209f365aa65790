/*
 * Composes the announcement from a photo, a template and a short text, and sends it as a
 * multimedia message or hands it to the Weibo share. The image picker, text editor and recipient
 * list report back through callbacks; m_busy and m_subScreen record which of them is open and are
 * cleared when it closes. A picked photo is kept upright in m_photo. Both ways of sharing draw it
 * through cutPicture() and read the text from the text view, so what is shown there is what goes
 * out.
 */
#include "app/screens/RedEggController/Tools_RedEgg.h"

#include "app/screens/RedEggController/RedEggOutcomeAlert.h"
#include "app/screens/RedEggController/SinaWeibotest.h"
#include "app/screens/RedEggController/WeiboLoginAgainAlert.h"
#include "app/screens/RedEggController/contactsNavigationController.h"
#include "app/screens/RedEggController/textNavigationController.h"
#include "app/model/core/AppStatus.h"
#include "app/model/tools/Photo.h"

#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageLibrary.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/Services.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

namespace {

constexpr ui::Rect templateFrame { 0, 0, 320, 367 };
constexpr ui::Point photoCentre { 157, 150 };
constexpr int pictureWidth = 130;
constexpr int pictureHeight = 97;

// The values are positions in the title list that actionsInSheet() gives the sheet; reordering the
// titles means changing these too.
enum SheetEntry {
    SendMMSEntry = 0,
    WeiboEntry = 1,
};

}

std::shared_ptr<Tools_RedEgg> Tools_RedEgg::create()
{
    auto screen = std::shared_ptr<Tools_RedEgg>(new Tools_RedEgg());
    // Builds the view at once, so the image and text views exist before a tab or callback uses
    // them. It cannot happen in the constructor, because loadView() calls shared_from_this().
    screen->view();
    return screen;
}

void Tools_RedEgg::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, 367 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());

    // Added before the template, so the photo lies beneath it.
    m_babyView = ui::ImageView::create({ 40, -3, 158, 316 });
    root->addSubview(m_babyView);
    m_modelView = ui::ImageView::create(templateFrame);
    m_modelView->setImageNamed("egg_bg.png");
    root->addSubview(m_modelView);

    m_textView = ui::TextView::create({ 70, 300, 215, 96 });
    m_textView->setFont(ui::Font::systemFont(12));
    m_textView->setEditable(false);
    m_textView->setBackgroundColor(ui::Color::clear());
    root->addSubview(m_textView);

    auto self = std::static_pointer_cast<Tools_RedEgg>(shared_from_this());
    // Added after the text view and overlapping much of it, so a tap there opens the editor
    // although the text itself is not editable.
    m_textBut = ui::Button::create({ 50, 260, 220, 110 });
    m_textBut->setTag(textButTag);
    m_textBut->onTap = ui::weakAction(self, &Tools_RedEgg::writeMMs);
    root->addSubview(m_textBut);
}

// Makes room for the next sub-screen: the album, camera and message entries call it before they
// open their own. Does nothing when none is marked open.
void Tools_RedEgg::closeSubScreen()
{
    if (!m_busy)
        return;
    switch (m_subScreen) {
    case SubScreen::ImagePicker:
        // The picker's cancel answer clears the mark.
        platform::Services::shared().imagePicker()->cancel();
        break;
    case SubScreen::TextEditor:
    case SubScreen::Recipients:
        dismissModal();
        break;
    case SubScreen::None:
        break;
    }
    m_busy = false;
    m_subScreen = SubScreen::None;
}

void Tools_RedEgg::presentModal(const std::shared_ptr<ui::ViewController>& controller, SubScreen kind)
{
    m_busy = true;
    m_subScreen = kind;
    presentViewController(controller, true);
}

void Tools_RedEgg::dismissModal()
{
    // Only the presenting is conditional; the marks below are cleared either way, so the screen
    // cannot stay busy with nothing open.
    if (presentedViewController())
        dismissViewController(true);
    m_busy = false;
    m_subScreen = SubScreen::None;
}

void Tools_RedEgg::usePhotoblums()
{
    closeSubScreen();
    presentImagePicker(false);
}

void Tools_RedEgg::useCamera()
{
    closeSubScreen();
    // Checked after the open sub-screen was closed, so a missing camera leaves the person on this
    // screen with the alert.
    if (!platform::Services::shared().imagePicker()->isSourceTypeAvailable(platform::ImagePicker::Source::Camera)) {
        ui::Alert::create("拍照提示", "您的摄像头不存在或者不能正常工作！", {}, "确定")->show();
        showNavigationBar();
        return;
    }
    presentImagePicker(true);
}

void Tools_RedEgg::presentImagePicker(bool camera)
{
    auto self = std::static_pointer_cast<Tools_RedEgg>(shared_from_this());
    // The picker's closures hold the screen weakly, so an answer that comes after the screen is
    // gone is dropped.
    std::weak_ptr<Tools_RedEgg> weak = self;
    const auto source = camera ? platform::ImagePicker::Source::Camera : platform::ImagePicker::Source::PhotoLibrary;
    std::string error;
    const bool shown = platform::Services::shared().imagePicker()->present(source,
        [weak](const platform::ImagePicker::Pick& pick) {
            if (auto screen = weak.lock())
                screen->imagePickerController(pick);
        },
        [weak]() {
            if (auto screen = weak.lock())
                screen->imagePickerControllerDidCancel();
        },
        &error);
    if (!shown) {
        platform::Log::info("red egg: the image picker did not open: " + error);
        showNavigationBar();
        return;
    }
    // Marked only once the picker has opened. After a failed opening no callback would clear the
    // mark, and writeMMs() would stay blocked.
    m_busy = true;
    m_subScreen = SubScreen::ImagePicker;
}

void Tools_RedEgg::showNavigationBar()
{
    // The shell hides the bar when a tab is chosen; this screen stays on top and needs its 返回.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void Tools_RedEgg::imagePickerController(const platform::ImagePicker::Pick& info)
{
    m_busy = false;
    m_subScreen = SubScreen::None;
    showNavigationBar();
    // An unusable pick leaves before m_photo is touched, so the earlier photo stays in place.
    if (!info.image || info.image->pixelWidth() == 0 || info.image->pixelHeight() == 0) {
        platform::Log::info("red egg: the picked item holds no image");
        return;
    }
    // The photo is turned upright once, here, so its shape, the screen and the message all
    // see it the way the camera held it.
    info.image->setOrientation(info.orientation);
    m_photo = info.orientation == platform::ImageOrientation::Up ? info.image : info.image->upright();
    // A square photo counts as landscape. Both shapes are centred on photoCentre: a portrait one
    // of 220 x 326 gets its origin at 157 - 110 = 47 and 150 - 163 = -13, a landscape one at -6
    // and 40.
    const bool portrait = m_photo->width() < m_photo->height();
    const ui::Size size = portrait ? ui::Size { 220, 326 } : ui::Size { 326, 220 };
    m_babyView->setFrame({ photoCentre.x - size.width / 2, photoCentre.y - size.height / 2, size.width, size.height });
    m_babyView->setImage(m_photo);
    m_modelView->setFrame(templateFrame);
}

void Tools_RedEgg::imagePickerControllerDidCancel()
{
    m_busy = false;
    m_subScreen = SubScreen::None;
    showNavigationBar();
    m_modelView->setFrame(templateFrame);
}

void Tools_RedEgg::actionsInSheet()
{
    auto self = std::static_pointer_cast<Tools_RedEgg>(shared_from_this());
    auto sheet = ui::ActionSheet::create("", std::shared_ptr<ui::ActionSheetDelegate>(self, static_cast<ui::ActionSheetDelegate*>(this)),
        "Cancel", "", { "发送彩信分享", "分享到新浪微博" });
    sheet->showInView(view());
}

// An index that matches neither entry only brings the bar back.
void Tools_RedEgg::clickedButtonAtIndex(ui::ActionSheet&, int index)
{
    showNavigationBar();
    if (index == SendMMSEntry)
        sendMMs();
    else if (index == WeiboEntry)
        shareToWeibo();
}

void Tools_RedEgg::writeMMs()
{
    // Unlike the tab entries, a tap on the text does not close an open sub-screen; it is ignored.
    if (m_busy)
        return;
    auto editor = textNavigationController::create();
    auto self = std::static_pointer_cast<Tools_RedEgg>(shared_from_this());
    editor->setDelegate(std::shared_ptr<textNavigationControllerDelegate>(self, static_cast<textNavigationControllerDelegate*>(this)));
    presentModal(editor, SubScreen::TextEditor);
}

void Tools_RedEgg::textNavigationControllerFinished(const std::string& text)
{
    showText(text);
}

void Tools_RedEgg::textNavigationControllerFinishedAndGotoNext(const std::string& text)
{
    showText(text);
}

void Tools_RedEgg::showText(const std::string& text)
{
    // The cut text is also what gets sent, since both ways of sharing read it back from this view.
    m_textView->setText(platform::text::cut(text, shownTextLength));
    dismissModal();
}

void Tools_RedEgg::sendMMs()
{
    closeSubScreen();
    auto picker = contactsNavigationController::create();
    auto self = std::static_pointer_cast<Tools_RedEgg>(shared_from_this());
    picker->setDelegate(std::shared_ptr<contactsNavigationControllerDelegate>(self, static_cast<contactsNavigationControllerDelegate*>(this)));
    presentModal(picker, SubScreen::Recipients);
}

// Leaves the list without sending; the last outcome code stays as it was.
void Tools_RedEgg::contactsNavigationComeBack()
{
    dismissModal();
}

void Tools_RedEgg::contactsNavigationControllerFinished(const std::vector<std::string>& numbers)
{
    dismissModal();
    // Stands until redEggSendFinished() delivers the real outcome.
    m_sendMMStag = RedEggSend::Failed;
    if (numbers.empty() || !m_photo) {
        // Picks the most specific reason: no numbers and no photo gives NoRecipientsNoPhoto, no
        // numbers with a photo NoRecipients, and numbers without a photo NoPhoto. Nothing is
        // composed or saved to the album in these cases.
        m_sendMMStag = numbers.empty() ? (m_photo ? RedEggSend::NoRecipients : RedEggSend::NoRecipientsNoPhoto) : RedEggSend::NoPhoto;
        checkRedEggSendMMS();
        return;
    }
    std::vector<std::string> cleaned;
    for (const auto& number : numbers) {
        // Drops spaces, hyphens and round brackets and keeps other characters, so "(12) 34-56"
        // becomes "123456". The numbers are later joined with ";".
        std::string kept;
        for (char c : number) {
            if (c != ' ' && c != '-' && c != '(' && c != ')')
                kept += c;
        }
        cleaned.push_back(kept);
    }
    m_tempImage = cutPicture();
    auto status = AppStatus::singtonAppStatus();
    RedEggSend::Message message { status->UMail(), status->UPass(), Photo::image2String(m_tempImage), m_textView->text(),
        platform::text::join(cleaned, ";") };
    // The outcome is shown even when the screen is gone by then; the screen hears of it if it is there.
    std::weak_ptr<Tools_RedEgg> self = std::static_pointer_cast<Tools_RedEgg>(shared_from_this());
    auto send = RedEggSend::start(message, [self](int outcome) {
        RedEggOutcomeAlert::show(outcome);
        if (auto screen = self.lock())
            screen->redEggSendFinished(outcome);
    });
    m_manager = send->manager();
}

void Tools_RedEgg::redEggSendFinished(int outcome)
{
    // The send showed the alert already; the screen keeps the outcome and its bar.
    m_sendMMStag = outcome;
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
}

// Shows the code held in m_sendMMStag, so the caller has to set that first.
void Tools_RedEgg::checkRedEggSendMMS()
{
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
    RedEggOutcomeAlert::show(m_sendMMStag);
}

// Without a photo the picture holds just the frame, which can happen on the Weibo route because it
// does not check for one. Each call saves another copy to the album.
std::shared_ptr<platform::Image> Tools_RedEgg::cutPicture()
{
    auto picture = platform::Image::create(pictureWidth, pictureHeight);
    {
        platform::Canvas canvas(*picture);
        const platform::Rect area { 0, 0, pictureWidth, pictureHeight };
        if (m_photo)
            canvas.drawImage(*m_photo, area);
        if (auto frame = platform::ImageLibrary::named("Kuang.png"))
            canvas.drawImage(*frame, area);
    }
    // Runs after the block above has destroyed the canvas, so the drawing is over before the
    // picture is announced as changed and saved.
    picture->pixelsChanged();
    platform::Services::shared().photoAlbum()->save(*picture);
    return picture;
}

// Also the retry after a refused login: it then composes and saves the picture anew and opens a
// fresh share screen with the text shown at that moment.
void Tools_RedEgg::shareToWeibo()
{
    m_tempImage = cutPicture();
    if (m_textView->text().empty())
        m_textView->setText(emptyShareText);
    auto share = SinaWeibotest::create();
    // A post refused for its login offers the share again, as long as this screen is there.
    std::weak_ptr<Tools_RedEgg> weak = std::static_pointer_cast<Tools_RedEgg>(shared_from_this());
    platform::WeiboClient::setLoginAgainSink([weak](const std::string& message) {
        WeiboLoginAgainAlert::show(message, [weak] {
            if (auto screen = weak.lock())
                screen->shareToWeibo();
        });
    });
    // Handed over before the push, because the share screen starts posting by itself shortly after
    // its view loads.
    share->transformPicWithImg(m_tempImage, m_textView->text());
    if (auto nav = navigationController())
        nav->pushViewController(share, true);
}
