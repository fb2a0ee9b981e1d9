// The census of the windows met at a class's edges: a launch code the class refuses, told in a
// window of its own. Each window is opened as its user meets it and checked for what the user sees
// (WindowCensus).
#include "e2e/CensusFlow.h"

namespace CensusStart {

using namespace CensusTaking;

class StartCensusFlow : public CensusFlow
{
protected:
    // A code line whose launch code was altered in the last digit of its seal: a code the class
    // service did not issue.
    static QByteArray alteredCodeLine(QByteArray line)
    {
        line = line.trimmed();
        if (!line.isEmpty())
            line.back() = line.back() == '0' ? '1' : '0';
        return line + "\n";
    }
};

// A student's client started with a code the class did not issue: after the device check a notice
// tells that the class link no longer holds, and its 确定 ends the program.
TEST_F(StartCensusFlow, aRefusedCodeIsToldInANoticeThatEndsTheProgram)
{
    m_service = std::make_unique<ClassServiceProcess>(m_folder.path() + "/service");
    ASSERT_TRUE(m_service->start(1)) << m_service->why().toStdString();
    QString why;
    ASSERT_TRUE(AccessibilityBus::ensure(&why)) << why.toStdString();
    auto screen = std::make_unique<XScreen>();
    ASSERT_TRUE(screen->start(ClientScreen)) << screen->why().toStdString();
    auto client
        = std::make_unique<ClientProcess>(QStringLiteral("student1"), m_folder.path(), *screen);
    ASSERT_TRUE(client->start(alteredCodeLine(m_service->codeLine(2))));
    m_screens.push_back(std::move(screen));
    m_clients.push_back(std::move(client));

    const std::optional<AccessibleControl> skip
        = tree(student(0)).waitFor(AccessibleRoles::Button, QStringLiteral("跳过"));
    ASSERT_TRUE(skip && !skip->extents.isEmpty()) << "no device check with a 跳过 button";
    censusOf(student(0),
             {"JoinErrorTipsWindow",
              "student",
              QStringLiteral("提示"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定")}},
             [&] {
                 student(0).screen().glide(skip->centre());
                 student(0).screen().click(skip->centre());
             });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(
        tree(student(0)).find(AccessibleRoles::Label, QStringLiteral("课堂链接已失效，请重新登录")))
        << "the notice does not say that the class link no longer holds";
    pressIn(student(0), QStringLiteral("提示"), QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(student(0).waitForExit().has_value()) << "确定 leaves the program running";

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

} // namespace CensusStart
