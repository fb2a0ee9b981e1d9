/*
 * Keeps a checkable button's mark and title colour in step with its checked and hover state.
 * Toggling, entering and leaving all end in refreshLook, which works the look out afresh from that
 * state.
 */
#include "tools/CardKindButton.h"

namespace {

const QColor ChosenTitle(Qt::white);
const QColor OtherTitle(169, 173, 179);

} // namespace

CardKindButton::CardKindButton(const QString &title, QWidget *parent)
    : CustomButton(QRect(QPoint(), Size), parent)
{
    setCheckable(true);
    setBorderWidth(0);
    setTitle(title, OtherTitle, 12, Qt::AlignRight);
    connect(this, &QAbstractButton::toggled, this, [this] { refreshLook(); });
    // toggled fires only on a change, so the first look has to be set here.
    refreshLook();
}

QString CardKindButton::markName() const
{
    // Checked wins over hover, so the chosen button keeps its mark under the pointer.
    if (isChecked())
        return QStringLiteral("card_kind_selected");
    return m_hovered ? QStringLiteral("card_kind_hover") : QStringLiteral("card_kind_normal");
}

void CardKindButton::enterEvent(QEnterEvent *event)
{
    CustomButton::enterEvent(event);
    m_hovered = true;
    refreshLook();
}

void CardKindButton::leaveEvent(QEvent *event)
{
    CustomButton::leaveEvent(event);
    m_hovered = false;
    refreshLook();
}

void CardKindButton::refreshLook()
{
    const QString mark = markName();
    loadEnableImage(mark, mark);
    setImageEnable(isEnabled());
    setTextColor(isChecked() ? ChosenTitle : OtherTitle, Qt::AlignRight);
    updateLayer();
}
