/*
 * Lets the teacher type the address of an outside vote, preview it and publish it to the class.
 * loadWindow builds the widgets and windowDidLoad styles them and starts following the text, so
 * the first must run before the second. Each text change sets both buttons' state and hides the
 * refusal; the address itself is checked only on a click. Both clicks pass the same check before
 * they reach the store, but only publishing closes the window.
 */
#include "votes/VoteThirdUrlWindowController.h"

#include "platform/Localized.h"
#include "ui/SystemFont.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"
#include "votes/VoteDataManager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Divides by 256 rather than 255, so 128 gives exactly 0.5 and 255 gives about 0.996, a touch
// below full intensity.
QColor rgb256(int red, int green, int blue)
{
    return QColor::fromRgbF(red / 256.0f, green / 256.0f, blue / 256.0f);
}

// Gives a button its two looks, enabled and disabled, and leaves it disabled; textDidChange then
// sets the state that fits the text.
void styleUrlButton(CustomButton *button, const QColor &enabledFill)
{
    button->setBorderWidth(0);
    button->setTextAlignment(Qt::AlignHCenter);
    button->loadEnableTextColor(Qt::white, rgb256(120, 123, 128));
    button->loadEnableBgColor(enabledFill, rgb256(71, 75, 89));
    button->setTextEnable(false);
    button->updateLayer();
}

} // namespace

VoteThirdUrlWindowController::VoteThirdUrlWindowController(const QString &windowNibName,
                                                           QWidget *parent)
    : WindowController(windowNibName, parent)
{}

// Resolved at each call, so a store given through setStore after construction is used from the
// next click on.
VoteDataManager *VoteThirdUrlWindowController::store() const
{
    return m_store ? m_store : VoteDataManager::sharedInstanced();
}

void VoteThirdUrlWindowController::loadWindow()
{
    resize(420, 220);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setPlaceholderText(Localized::string(QStringLiteral("请输入问卷链接")));
    m_textView->setFont(SystemFont::systemFontOfSize(13));
    m_textView->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: #2b2e38; color: white; border: 1px solid #4f5466; }"));
    layout->addWidget(m_textView, 1);

    m_refusalLabel = new QLabel(this);
    m_refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    m_refusalLabel->setTextFormat(Qt::PlainText);
    m_refusalLabel->setText(
        Localized::string(QStringLiteral("请输入以http://或https://开头的网址")));
    m_refusalLabel->setStyleSheet(QStringLiteral("QLabel { color: #ea494b; }"));
    // Hidden until a click is refused; the layout gives a hidden label no room, so the text view
    // has that space meanwhile.
    m_refusalLabel->hide();
    layout->addWidget(m_refusalLabel);

    auto makeButton = [this](const QString &name, const QString &titleKey) {
        auto *button = new CustomButton(this);
        button->setObjectName(name);
        button->setFixedSize(TipWindowStyle::ButtonSize);
        button->setTextString(Localized::string(titleKey));
        return button;
    };
    m_previewButton = makeButton(QStringLiteral("previewButton"), QStringLiteral("预览"));
    m_publishButton = makeButton(QStringLiteral("publishButton"), QStringLiteral("发布"));
    connect(m_previewButton,
            &QAbstractButton::clicked,
            this,
            &VoteThirdUrlWindowController::previewButtonClick);
    connect(m_publishButton,
            &QAbstractButton::clicked,
            this,
            &VoteThirdUrlWindowController::publishButtonClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_previewButton);
    buttons->addSpacing(16);
    buttons->addWidget(m_publishButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void VoteThirdUrlWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("第三方问卷")));
    styleUrlButton(m_previewButton, rgb256(79, 84, 102));
    styleUrlButton(m_publishButton, rgb256(47, 154, 255));
    connect(m_textView,
            &QPlainTextEdit::textChanged,
            this,
            &VoteThirdUrlWindowController::textDidChange);
    // Called once by hand because no change has been signalled yet: with an empty text view both
    // buttons start disabled.
    textDidChange();
}

QString VoteThirdUrlWindowController::trimmedText() const
{
    return m_textView ? m_textView->toPlainText().trimmed() : QString();
}

void VoteThirdUrlWindowController::textDidChange()
{
    // Any character, white space included, enables both buttons.
    const bool any = m_textView && !m_textView->toPlainText().isEmpty();
    m_previewButton->setTextEnable(any);
    m_publishButton->setTextEnable(any);
    m_previewButton->updateLayer();
    m_publishButton->updateLayer();
    // The refusal was about the text as it stood at the click, so any edit takes it away until the
    // next click.
    m_refusalLabel->hide();
}

void VoteThirdUrlWindowController::previewButtonClick()
{
    const QString address = trimmedText();
    // The check only decides whether to go on; what the store receives is the trimmed text as
    // typed.
    if (!VoteDataManager::outsideVoteAddress(address)) {
        m_refusalLabel->show();
        return;
    }
    store()->openThirdVote(address);
}

void VoteThirdUrlWindowController::publishButtonClick()
{
    const QString address = trimmedText();
    // The class is handed web addresses only: what the students' clients would refuse to open
    // is refused here, and the window stays open to mend it.
    if (!VoteDataManager::outsideVoteAddress(address)) {
        m_refusalLabel->show();
        return;
    }
    // The address is a local copy taken before the check, and closing comes last, so nothing here
    // depends on the window after it has closed.
    store()->thirdVote(address);
    close();
}
