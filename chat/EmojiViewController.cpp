/*
 * Builds the emoji picker as a fixed grid of tool buttons, one per key of the emoji table, all
 * made in the constructor. A click checks the callback at that moment, so it may be set or
 * replaced after construction.
 */
#include "chat/EmojiViewController.h"

#include "chat/ChatEmoji.h"
#include "platform/ImageCatalogue.h"

EmojiViewController::EmojiViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("EmojiViewController");
    const QStringList &keys = ChatEmoji::emojiKeys();
    // Rounds up so that a part-filled last row still gets its height: 18 keys give (18 + 5) / 6 =
    // 3 rows.
    const int rows = int((keys.size() + Columns - 1) / Columns);
    setFixedSize(2 * Margin + (Columns - 1) * StepX + ButtonSide,
                 2 * Margin + (rows - 1) * StepY + ButtonSide);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        auto *button = new QToolButton(this);
        button->setObjectName(key);
        button->setAutoRaise(true);
        button->setToolTip(key);
        button->setGeometry(Margin + int(i % Columns) * StepX,
                            Margin + int(i / Columns) * StepY,
                            ButtonSide,
                            ButtonSide);
        button->setIconSize(QSize(ButtonSide - 2, ButtonSide - 2));
        button->setIcon(ImageCatalogue::iconNamed(ChatEmoji::emojiImages().value(key)));
        connect(button, &QToolButton::clicked, this, [this, key] {
            if (m_selectCallBack)
                m_selectCallBack(key);
        });
        m_buttons.append(button);
    }
}
