/*
 * Lets the user choose between two ways of converting a document and then starts its upload.
 * loadWindow() makes the back area and the confirm button, and windowDidLoad() fills the area with
 * two marks, their labels and their tips. The marks share m_type, 0 for vector and 1 for photo,
 * which clickConfigureAction() hands over together with the file's path and name. Path and name
 * must therefore be set before the user confirms.
 */
#include "documents/TranscodingModeWindow.h"

#include "bridge/RoomManager.h"
#include "documents/DocManageWindow.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/DataConver.h"
#include "ui/TitleBar.h"

#include <QFontMetrics>

namespace {

constexpr int TipWidth = 240;
constexpr QSize MarkSize(20, 20);

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // A localised text is shown as it stands, so a "<" in it is not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(12);
    // Has to be in place before tipHeight() runs, which measures with the label's own font.
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setText(text);
    return label;
}

// The height of the text wrapped at the tip width.
int tipHeight(const QLabel *label)
{
    // The 10000 is just room to wrap into; the box that comes back is as tall as the wrapped
    // lines.
    return QFontMetrics(label->font())
        .boundingRect(QRect(0, 0, TipWidth, 10000), Qt::TextWordWrap, label->text())
        .height();
}

void setMark(QPushButton *mark, bool on)
{
    const QString picture = on ? QStringLiteral("单选4") : QStringLiteral("单选1");
    mark->setIcon(ImageCatalogue::iconNamed(picture));
    // Keeps the picture's name readable on the button, since the icon alone does not tell which
    // state is shown.
    mark->setProperty("picture", picture);
}

} // namespace

TranscodingModeWindow::TranscodingModeWindow(DocManageWindow *manageWindow,
                                             QWidget *parent,
                                             RoomManager *facade)
    : WindowController("TranscodingModeWindow", parent)
    , m_manageWindow(manageWindow)
    , m_room(facade)
{
    loadWindowIfNeeded();
}

void TranscodingModeWindow::loadWindow()
{
    resize(300, 260);
    m_backView = new QWidget(this);
    m_backView->setObjectName("backView");
    m_backView->setGeometry(0, 30, 300, 180);
    m_configureBtn = new QPushButton(QStringLiteral("确定"), this);
    m_configureBtn->setObjectName("configureBtn");
    m_configureBtn->setGeometry(100, 220, 100, 28);
    connect(
        m_configureBtn, &QPushButton::clicked, this, &TranscodingModeWindow::clickConfigureAction);
}

void TranscodingModeWindow::windowDidLoad()
{
    // Must agree with the marks set below, where the vector one starts out on.
    m_type = 0;
    m_configureBtn->setFocusPolicy(Qt::NoFocus);
    m_configureBtn->setStyleSheet(
        QStringLiteral(
            "QPushButton { border: none; border-radius: 2px; background: %1; color: white; }")
            .arg(DataConver::getColor("2F9AFF").name()));

    // The frames are given from the bottom left of the back view.
    const int backHeight = m_backView->height();
    // In a back view 180 high, a mark given at y 135 with height 20 lands 180 - 135 - 20 = 25 from
    // the top.
    const auto place = [backHeight](QWidget *widget, int x, int y, int w, int h) {
        widget->setGeometry(x, backHeight - y - h, w, h);
    };
    const QColor grey = DataConver::getColor("A9ADB3");
    m_vectorBtn = new QPushButton(m_backView);
    m_vectorBtn->setObjectName("vectorBtn");
    m_vectorBtn->setFlat(true);
    m_vectorBtn->setIconSize(MarkSize);
    place(m_vectorBtn, 20, 135, 20, 20);
    setMark(m_vectorBtn, true);
    connect(m_vectorBtn, &QPushButton::clicked, this, &TranscodingModeWindow::selectVectorType);
    QLabel *vectorLabel
        = makeLabel(m_backView, "vectorLabel", Localized::string("doc.upload.modeV"), grey);
    place(vectorLabel, 42, 130, 240, 22);
    // The button carries no text, so a screen reader gets its label's text as the name.
    m_vectorBtn->setAccessibleName(vectorLabel->text());
    m_photoBtn = new QPushButton(m_backView);
    m_photoBtn->setObjectName("photoBtn");
    m_photoBtn->setFlat(true);
    m_photoBtn->setIconSize(MarkSize);
    place(m_photoBtn, 20, 75, 20, 20);
    setMark(m_photoBtn, false);
    connect(m_photoBtn, &QPushButton::clicked, this, &TranscodingModeWindow::selectPhotoType);
    QLabel *photoLabel
        = makeLabel(m_backView, "photoLabel", Localized::string("doc.upload.modeP"), grey);
    place(photoLabel, 42, 70, 240, 22);
    m_photoBtn->setAccessibleName(photoLabel->text());
    QLabel *vectorTip
        = makeLabel(m_backView, "vectorTip", Localized::string("doc.uploadV.tips"), grey);
    const int h1 = tipHeight(vectorTip);
    // Counted from the bottom, the tip's top edge is always at 130, the lower edge of its label,
    // however tall the text is: an h1 of 30 gives y 80 and height 50. The extra 20 leaves space
    // below the text.
    place(vectorTip, 42, 135 - h1 - 25, TipWidth, h1 + 20);
    QLabel *photoTip
        = makeLabel(m_backView, "photoTip", Localized::string("doc.uploadP.tips"), Qt::lightGray);
    const int h2 = tipHeight(photoTip);
    // Same scheme for the second tip, whose top edge stays at 70, the lower edge of the photo
    // label.
    place(photoTip, 42, 75 - h2 - 25, TipWidth, h2 + 20);
    // Last: the title style shows the window, with the controls above in place.
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("文档转码"));
}

void TranscodingModeWindow::selectVectorType()
{
    // The marks are separate buttons with no group to make them exclusive, so each handler sets
    // both marks and the type together. Changing one alone would show a choice other than the one
    // sent.
    setMark(m_vectorBtn, true);
    setMark(m_photoBtn, false);
    m_type = 0;
}

void TranscodingModeWindow::selectPhotoType()
{
    setMark(m_vectorBtn, false);
    setMark(m_photoBtn, true);
    m_type = 1;
}

void TranscodingModeWindow::clickConfigureAction()
{
    // The service refuses an upload a user may not make; then nothing else changes.
    if (m_room.facade().DocRemoteOpen(m_fileURLPath, m_localFileName, m_type) && m_manageWindow) {
        // The upload call stands first in the condition, so it is made even without a manage
        // window; only the follow-up here needs one.
        m_manageWindow->markUnfinishedEntries(m_localFileName);
        m_manageWindow->setIsUpload(true);
    }
    // Closes the window after a refused upload as well.
    close();
}
