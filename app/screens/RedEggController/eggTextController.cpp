/*
 * Edits one text that lives in the user defaults between visits. loadView() fills the text view
 * from storedText(), and the two bar buttons end the edit: one reads the defaults again, the other
 * writes the text view's content to them first. Either way the delegate receives a string and
 * decides what happens to the screen.
 */
#include "app/screens/RedEggController/eggTextController.h"

#include "platform/base/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

std::shared_ptr<eggTextController> eggTextController::create()
{
    auto editor = std::shared_ptr<eggTextController>(new eggTextController());
    editor->setTitle("写信息");
    auto back = ui::Button::createWithPicture({ 0, 0, 44, 24 }, "btnBack_Settings.png");
    back->onTap = ui::weakAction(editor, &eggTextController::finishMMSEdit);
    editor->navigationItem().setLeftView(back);
    auto done = ui::Button::createWithPicture({ 0, 0, 44, 24 }, "btnDone_Settings.png");
    done->onTap = ui::weakAction(editor, &eggTextController::finishMMSEditAndGoNext);
    editor->navigationItem().setRightView(done);
    return editor;
}

std::string eggTextController::storedText()
{
    auto& defaults = platform::UserDefaults::standard();
    // Each condition guards the next: the entry must exist, be an array, have a first element, and
    // that element must be a string. The list [\"hi\"] gives \"hi\", while a bare string \"hi\" or
    // an empty list fails.
    const auto stored = defaults.objectForKey(defaultsKey);
    if (stored && stored->type() == platform::PropertyList::Type::Array && !stored->array().empty()
        && stored->array().front().type() == platform::PropertyList::Type::String)
        return stored->array().front().stringValue();
    // Reading can therefore write: an entry of the wrong shape is replaced, and the next read
    // finds a valid one.
    storeText("");
    return {};
}

void eggTextController::storeText(const std::string& text)
{
    // The text is wrapped in a one-element array because storedText() accepts no other shape;
    // \"hi\" is saved as [\"hi\"].
    platform::UserDefaults::standard().setObject(defaultsKey, platform::PropertyList(platform::PropertyList::Array { platform::PropertyList(text) }));
}

void eggTextController::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, 367 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    auto background = ui::ImageView::create({ 0, 0, 320, 367 });
    background->setImageNamed("gift_mms.png");
    root->addSubview(background);
    m_textView = ui::TextView::create({ 15, 66, 305, 240 });
    m_textView->setFont(ui::Font::systemFont(20));
    m_textView->setBackgroundColor(ui::Color::clear());
    m_textView->setTag(textViewTag);
    m_textView->setText(storedText());
    root->addSubview(m_textView);
}

void eggTextController::viewDidAppear(bool)
{
    m_textView->becomeFirstResponder();
}

void eggTextController::finishMMSEdit()
{
    // Reads the defaults and not the text view, so it needs no loaded view.
    const std::string text = storedText();
    if (auto delegate = m_delegate.lock())
        delegate->eggTextControllerFeedBack(text);
}

void eggTextController::finishMMSEditAndGoNext()
{
    view();
    // A local copy, so the delegate's argument doesn't depend on the text view. Storing comes
    // before the call, so a delegate that reads storedText() already finds the new text.
    const std::string text = m_textView->text();
    storeText(text);
    if (auto delegate = m_delegate.lock())
        delegate->eggTextControllerFeedBackAndGotoNext(text);
}
