#include "sharing/AsAnnoToolbarView.h"

#include "sharing/AsAnnoToolbar.h"
#include "ui/PictureButton.h"

AsAnnoToolbarView::AsAnnoToolbarView(AsAnnoToolbar *toolbar, QWidget *parent)
    : QWidget(parent)
    , m_toolbar(toolbar)
{}

PictureButton *AsAnnoToolbarView::operButton(int slot) const
{
    if (slot < 0 || slot >= int(m_operButtons.size()))
        return nullptr;
    return m_operButtons[slot];
}

void AsAnnoToolbarView::setButtonImage(PictureButton *, const QString &) {}

QString AsAnnoToolbarView::imageName(const PictureButton *)
{
    return QString();
}

void AsAnnoToolbarView::refresh() {}

AsAnnoPenPopup::AsAnnoPenPopup(AsAnnoToolbar *toolbar, QWidget *parent)
    : QWidget(parent)
    , m_toolbar(toolbar)
{}

PictureButton *AsAnnoPenPopup::penStyleButton(int) const
{
    return nullptr;
}
PictureButton *AsAnnoPenPopup::colorButton(int) const
{
    return nullptr;
}
PictureButton *AsAnnoPenPopup::widthButton(int) const
{
    return nullptr;
}
PictureButton *AsAnnoPenPopup::textSizeButton(int) const
{
    return nullptr;
}
void AsAnnoPenPopup::refresh() {}
