// The chat panel taking messages, on the platform users run (xcb under Xvfb; offscreen, said in
// the output, without a display):
//   OneMoreMessage  a shown panel holding 500 public lines takes one more received message (the
//                   rich text read and the line laid out: "lineUs"; the new row filed into the
//                   list and scrolled to: "rowUs"), against QTextDocument alone laying out the
//                   same text at the same width ("referenceUs"), message by message; "ratio" is
//                   (lineUs + rowUs) / referenceUs (≤ 2). Drawing the row follows outside both
//                   ("paintUs"). "resets" counts list resets (0) and "otherLayouts" the other
//                   rows laid out again (0).
//   Burst1000       a peer sends 1000 public messages at once; the room's path (the heart beat,
//                   the inbox, the store, the panel) files them all; "longestTurnMs" is the
//                   longest gap the main thread's event loop saw meanwhile (≤ 50).
#include "bench/ScreenDrawing.h"
#include "bridge/RoomManager.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatInbox.h"
#include "chat/ChatMainView.h"
#include "chat/ChatRichText.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "roomstate/RoomState.h"
#include "ui/SystemFont.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int Held = 500;
constexpr int Added = 100;
constexpr int Burst = 1000;

QString wordsOf(int i)
{
    return QStringLiteral("第%1条：今天的作业是课本第%2页的练习 & 第三题，别忘了带尺子和铅笔。")
        .arg(i)
        .arg(20 + i % 30);
}

void fill(ChatDataManager *store, int count, int from)
{
    for (int i = from; i < from + count; ++i) {
        const auto out = ChatRichText::textMessage({{false, wordsOf(i)}, {true, "高兴"}});
        store->loadDataWithChatStr(out.rich.toStdString(),
                                   out.plain.toStdString(),
                                   "学生" + std::to_string(i % 40),
                                   ChatDataManager::PublicList,
                                   1000 + i % 40,
                                   "m" + std::to_string(i),
                                   0);
    }
}

void OneMoreMessage(benchmark::State &state)
{
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    double referenceMs = 0, lineMs = 0, rowMs = 0, paintMs = 0, resets = 0, otherLayouts = 0;
    for (auto _ : state) {
        store->clearChatArray(ChatDataManager::PublicList);
        fill(store, Held, 0);
        ChatMainView panel(QRect(0, 0, 320, 500));
        panel.show();
        panel.updateChatData(ChatDataManager::PublicList);
        QApplication::processEvents();
        QObject::connect(panel.pubModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        // The rows that stay: their laid-out text must be the same objects afterwards.
        std::map<ChatInfoDataPtr, const QTextDocument *> before;
        for (const ChatInfoDataPtr &line : store->pubChatArray())
            before[line] = line->textDocument.get();

        std::vector<std::string> rich, plain;
        for (int i = 0; i < Added; ++i) {
            const auto out = ChatRichText::textMessage({{false, wordsOf(Held + i)}});
            rich.push_back(out.rich.toStdString());
            plain.push_back(out.plain.toStdString());
        }
        // Message by message: QTextDocument alone lays out the text at the row width, then the
        // panel takes the same message (read, laid out, filed, one new row). The row is drawn
        // afterwards, outside both figures ("paintUs").
        const QFont font = SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12);
        QElapsedTimer clock;
        for (int i = 0; i < Added; ++i) {
            clock.start();
            {
                QTextDocument doc;
                doc.setDocumentMargin(0);
                doc.setDefaultFont(font);
                doc.setPlainText(wordsOf(Held + i));
                doc.setTextWidth(ChatDataManager::TextWidth);
                benchmark::DoNotOptimize(doc.size().height());
            }
            referenceMs += double(clock.nsecsElapsed()) / 1e6;
            clock.restart();
            store->loadDataWithChatStr(
                rich[size_t(i)], plain[size_t(i)], "学生", 0, 1001, "n" + std::to_string(i), 0);
            lineMs += double(clock.nsecsElapsed()) / 1e6;
            clock.restart();
            panel.updateChatData(ChatDataManager::PublicList);
            rowMs += double(clock.nsecsElapsed()) / 1e6;
            clock.restart();
            QApplication::processEvents();
            paintMs += double(clock.nsecsElapsed()) / 1e6;
        }
        for (const ChatInfoDataPtr &line : store->pubChatArray()) {
            const auto it = before.find(line);
            if (it != before.end() && it->second != line->textDocument.get())
                ++otherLayouts;
        }
    }
    const double messages = double(state.iterations()) * Added;
    state.counters["ratio"] = (lineMs + rowMs) / referenceMs;
    state.counters["referenceUs"] = referenceMs * 1000 / messages;
    state.counters["lineUs"] = lineMs * 1000 / messages;
    state.counters["rowUs"] = rowMs * 1000 / messages;
    state.counters["paintUs"] = paintMs * 1000 / messages;
    state.counters["resets"] = resets;
    state.counters["otherLayouts"] = otherLayouts;
    state.SetLabel(ScreenDrawing::onScreen() ? "xcb"
                                             : "offscreen: no display, nothing reaches a screen");
    store->clearChatArray(ChatDataManager::PublicList);
}

// The room's receiver: chat messages from the heart beat go to the inbox, as the room's do.
class InboxReceiver : public chatDelegate
{
public:
    explicit InboxReceiver(ChatInbox *inbox)
        : m_inbox(inbox)
    {}
    void OnChatMessage(int64_t userId,
                       uint32_t role,
                       const std::string &userName,
                       int32_t msgType,
                       const std::string &msg,
                       const std::string &rich,
                       const std::string &msgID) override
    {
        m_inbox->message(userId, role, userName, msgType, msg, rich, msgID);
    }

private:
    ChatInbox *m_inbox;
};

void Burst1000(benchmark::State &state)
{
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    double longestTurnMs = 0;
    for (auto _ : state) {
        pramox::resetService();
        store->clearChatArray(ChatDataManager::PublicList);
        RoomManager *facade = RoomManager::shareRoomManager();
        if (!facade->Init(pramox::makeLaunchCode(5252, 7, "小明", "student")) || !facade->Join()) {
            state.SkipWithError("the class did not open");
            return;
        }
        auto peer = pramox::openPeer();
        peer->Init(pramox::makeLaunchCode(5252, 1, "王老师", "teacher"));
        peer->Join();
        ChatMainView panel(QRect(0, 0, 320, 500));
        panel.show();
        ChatInbox inbox([&panel](int32_t list) { panel.updateChatData(list); });
        ReceiverRegistration registration
            = facade->setChatEvent(std::make_shared<InboxReceiver>(&inbox));
        for (int i = 0; i < 5; ++i)
            VxHeartBeat();
        QApplication::processEvents();

        for (int i = 0; i < Burst; ++i) {
            const auto out = ChatRichText::textMessage({{false, wordsOf(i)}, {true, "鲜花"}});
            peer->ChatWithPublic(
                out.plain.toStdString(), out.rich.toStdString(), "", "", "", "text");
        }
        // The room's pump and a probe that notes the longest gap between its turns.
        QTimer pump;
        QObject::connect(&pump, &QTimer::timeout, [] { VxHeartBeat(); });
        pump.start(10);
        QElapsedTimer gap;
        gap.start();
        double longest = 0;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        probe.start(1);
        QElapsedTimer deadline;
        deadline.start();
        while ((store->pubChatArray().size() < ChatDataManager::MaxReceivedLines
                || inbox.pending() > 0)
               && deadline.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longestTurnMs = std::max(longestTurnMs, longest);
        registration.withdraw();
    }
    state.counters["longestTurnMs"] = longestTurnMs;
    state.SetLabel(ScreenDrawing::onScreen() ? "xcb"
                                             : "offscreen: no display, nothing reaches a screen");
    store->clearChatArray(ChatDataManager::PublicList);
    pramox::resetService();
}

} // namespace

BENCHMARK(OneMoreMessage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Burst1000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication app(argc, argv);
    RoomState roomState;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
