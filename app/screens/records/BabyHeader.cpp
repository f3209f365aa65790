/*
 * Places the photo and labels at fixed positions in a record screen and later fills in the texts.
 * addTo() has to come before setTexts(), which dereferences the labels; the getters may be called
 * earlier and then return an empty string.
 */
#include "app/screens/records/BabyHeader.h"

#include "app/model/core/AppStatus.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

std::shared_ptr<ui::Label> headerLabel(ui::Rect frame, double boldSize)
{
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::boldSystemFont(boldSize));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}

void BabyHeader::addTo(ui::View& root, Layout layout)
{
    auto photo = ui::ImageView::create({ 25, 5, 80, 80 });
    // Without an image the photo view is still added, just with no picture set.
    if (const auto& image = AppStatus::singtonAppStatus()->m_image())
        photo->setImage(image, "babyPic.jpg");
    root.addSubview(photo);

    // The editor puts the two small lines one point lower: age at 42, gender at 55.
    const double shift = layout == Layout::Editor ? 1 : 0;
    m_nameLable = headerLabel({ 160, 5, 150, 25 }, 20);
    m_ageLable = headerLabel({ 150, 41 + shift, 150, 12 }, 11);
    // Created for the home layout too, though not added there, so setTexts() can fill it in every
    // layout.
    m_genderLable = headerLabel({ 150, 54 + shift, 150, 12 }, 10);
    root.addSubview(m_nameLable);
    root.addSubview(m_ageLable);
    if (layout != Layout::Home)
        root.addSubview(m_genderLable);
}

void BabyHeader::setTexts(const std::string& name, const std::string& age, const std::string& gender)
{
    m_nameLable->setText(name);
    m_ageLable->setText(age);
    m_genderLable->setText(gender);
}

std::string BabyHeader::name() const
{
    return m_nameLable ? m_nameLable->text() : std::string();
}

std::string BabyHeader::age() const
{
    return m_ageLable ? m_ageLable->text() : std::string();
}

std::string BabyHeader::gender() const
{
    return m_genderLable ? m_genderLable->text() : std::string();
}
