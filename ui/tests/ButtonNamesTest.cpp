#include "ui/AttributedString.h"
#include "ui/ButtonNames.h"
#include "ui/CommonTitleBarViewController.h"
#include "ui/CustomButton.h"
#include "ui/PictureButton.h"
#include "ui/TitleBar.h"
#include "ui/ToolWindow.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// The name a screen reader gives a button: its title, else its tool tip's words (kept in step),
// never over a name its owner set.
TEST(ButtonNamesTest, ButtonsAreNamedByTitleElseToolTip)
{
    const struct
    {
        const char *what;
        std::function<QAbstractButton *(QWidget *)> make;
        const char *name;
    } cases[] = {
        {"a text button",
         [](QWidget *parent) {
             auto *b = new CustomButton(parent);
             b->setTextString("确定");
             return b;
         },
         "确定"},
        {"a text button with a tool tip keeps its title",
         [](QWidget *parent) {
             auto *b = new CustomButton(parent);
             b->setTextString("开始");
             b->setToolTip("开始倒计时");
             return b;
         },
         "开始"},
        {"a picture button with a tool tip",
         [](QWidget *parent) {
             auto *b = new PictureButton(parent);
             b->setToolTip("  举手 ");
             return b;
         },
         "举手"},
        {"a picture button whose tool tip changed",
         [](QWidget *parent) {
             auto *b = new PictureButton(parent);
             b->setToolTip("静音");
             b->setToolTip("取消静音");
             return b;
         },
         "取消静音"},
        {"a picture button named by its owner",
         [](QWidget *parent) {
             auto *b = new CustomButton(parent);
             b->setAccessibleName("上台");
             b->setToolTip("上下席");
             return b;
         },
         "上台"},
        {"a picture button whose tool tip went",
         [](QWidget *parent) {
             auto *b = new PictureButton(parent);
             b->setToolTip("聊天");
             b->setToolTip(QString());
             return b;
         },
         ""},
    };
    for (const auto &c : cases) {
        QWidget window;
        QAbstractButton *button = c.make(&window);
        window.show();
        EXPECT_EQ(ButtonNames::accessibleName(button), QString::fromUtf8(c.name)) << c.what;
    }
}

// With the application-wide follower, a plain picture button is named by its tool tip as well.
TEST(ButtonNamesTest, EveryButtonOfTheApplicationFollowsItsToolTip)
{
    ButtonNames::followEveryButton();
    QWidget window;
    auto *plain = new QPushButton(&window);
    plain->setToolTip("音视频设置");
    auto *named = new QPushButton(&window);
    named->setAccessibleName("网络");
    named->setToolTip("网络状态");
    window.show();
    EXPECT_EQ(ButtonNames::accessibleName(plain), "音视频设置");
    EXPECT_EQ(ButtonNames::accessibleName(named), "网络");
    plain->setToolTip("录制");
    EXPECT_EQ(ButtonNames::accessibleName(plain), "录制");
}

// A window's title, as a task bar shows it, is the words of its title strip, plain or attributed;
// a tool window's layout name stays its object name only.
TEST(ButtonNamesTest, TheTitleStripNamesTheWindow)
{
    ToolWindow plain("RollCallWindowController", QSize(300, 200));
    TitleBar::resetTitleBarWithTitle(&plain, "点名");
    EXPECT_EQ(plain.windowTitle(), "点名");
    EXPECT_EQ(plain.objectName(), "RollCallWindowController");

    ToolWindow attributed("VoteStuResultWindowController", QSize(300, 200));
    AttributedString title("第三单元");
    title.append("  小测", QColor(Qt::white));
    TitleBar::resetTitleBarWithAttributeTitle(&attributed, title);
    EXPECT_EQ(attributed.windowTitle(), "第三单元 小测");

    // The strip's own buttons are named too.
    for (QAbstractButton *button : plain.findChildren<QAbstractButton *>())
        EXPECT_FALSE(ButtonNames::accessibleName(button).isEmpty())
            << button->objectName().toStdString();
}
