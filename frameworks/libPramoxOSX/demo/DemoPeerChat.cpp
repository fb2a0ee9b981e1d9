#include "frameworks/libPramoxOSX/demo/DemoTopics.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

namespace pramox::demo {

namespace {

// How long a student takes to type an answer, and how much longer each further student takes.
constexpr int64_t ChatAnswerMs = 1500;
constexpr int64_t ChatAnswerStaggerMs = 400;

// The client's rich-text form of a line of plain text: its style tag, the escaped text, the end.
std::string richLine(const std::string &text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return "<SPAN style =\"FONT-STYLE: normal; COLOR: #ffffff; FONT-SIZE: 12; FONT-WEIGHT: "
           "normal\">"
           + escaped + "</SPAN>";
}

// The same number for a message id in every student: which student answers a public message.
uint32_t spread(const std::string &msgId)
{
    uint32_t h = 2166136261u;
    for (const char c : msgId)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// A student answers the teacher side's chat: a public message by one student of the class (the
// same one in every student's reckoning), a private message by the student it went to, in
// private. Students' messages get no answer, so students never talk among themselves.
class DemoPeerChat final : public DemoTopic
{
public:
    using DemoTopic::DemoTopic;

    void OnChatMessage(int64_t userId,
                       uint32_t role,
                       const std::string &,
                       int32_t msgType,
                       const std::string &,
                       const std::string &,
                       const std::string &msgID) override
    {
        if (!::isTeacherSide(static_cast<int32_t>(role)) || userId == student().userId())
            return;
        DemoStudent &me = student();
        const int64_t delay = ChatAnswerMs + ChatAnswerStaggerMs * me.index();
        if (msgType == ChatType::Private) {
            me.later(delay,
                     [this, userId] { send(std::string("老师，我收到您的私信了。"), userId); });
        } else if (msgType == ChatType::Public
                   && spread(msgID) % static_cast<uint32_t>(me.classSize())
                          == static_cast<uint32_t>(me.index())) {
            static const char *const answers[] = {"好的，老师！", "老师，我明白了。", "收到～"};
            const std::string text = answers[m_answered++ % std::size(answers)];
            me.later(delay, [this, text] { send(text, 0); });
        }
    }

private:
    // Public when to is 0, else private to that user.
    void send(const std::string &text, int64_t to)
    {
        const std::string id
            = "demo-" + std::to_string(student().userId()) + "-" + std::to_string(++m_sent);
        IRoutine &peer = student().peer();
        if (to == 0)
            peer.ChatWithPublic(text, richLine(text), id, "", "", "text");
        else
            peer.ChatWithPersion(text, richLine(text), to, id, "text");
    }

    uint32_t m_answered = 0;
    uint32_t m_sent = 0;
};

} // namespace

std::unique_ptr<DemoTopic> makeDemoPeerChat(DemoStudent &student)
{
    return std::make_unique<DemoPeerChat>(student);
}

} // namespace pramox::demo
