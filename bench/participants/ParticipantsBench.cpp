// The teacher's participant list in a class of 500, on the platform users run (xcb under Xvfb;
// offscreen, said in the output, without a display):
//   Joins500   500 participants join one by one into the shown list, against the same 500 rows
//              inserted one by one into a bare QStandardItemModel shown by a QTableView of the
//              same size; "ratio" is the list's time over the reference's (≤ 2). "sortMs" is the
//              time of one sort of the 500 rows (≤ 20 ms), "rowsPerJoin", "rowsPerLeave" and
//              "rowsPerChange" how many rows one join, one leave and one device change touched
//              (1 each, and no rebuild: "rebuilds" 0).
#include "bench/ScreenDrawing.h"
#include "bridge/PramoxLibrary.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "participants/UserListWindow.h"
#include "platform/ImageCatalogue.h"
#include "roomstate/RoomState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int Participants = 500;

// The teacher's own client in a class on the embedded service.
struct TeacherClient
{
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    std::unique_ptr<RoomManager> facade;
    RoomState state;

    bool open()
    {
        PramoxLibrary library = PramoxLibrary::linked();
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
        if (!facade->Init(pramox::makeLaunchCode(5151, 1, "王老师", "teacher")))
            return false;
        client->HeartBeat();
        const bool joined = facade->Join();
        for (int i = 0; i < 5; ++i)
            client->HeartBeat();
        return joined;
    }
};

std::vector<std::shared_ptr<RoomUserInfo>> classOf500()
{
    std::vector<std::shared_ptr<RoomUserInfo>> users;
    for (int i = 0; i < Participants; ++i) {
        UserInfo record;
        record.m_userId = 1000 + i;
        record.m_name = "学生" + std::to_string(i);
        record.m_role = i < 3 ? UserRole::Assistant : 0;
        record.m_status = UserStatus::HasMicrophone | UserStatus::HasCamera;
        record.m_clientType = ClientType::Mac;
        auto entry = RoomUserInfo::userInfoWithData(&record);
        entry->setUserName(QString::fromStdString(record.m_name));
        entry->setLikeNumber(QString::number(i % 17));
        users.push_back(entry);
    }
    return users;
}

void Joins500(benchmark::State &state)
{
    TeacherClient teacher;
    if (!teacher.open()) {
        state.SkipWithError("the class did not open");
        return;
    }
    const auto users = classOf500();
    double listMs = 0, referenceMs = 0, sortMs = 0;
    double rowsPerJoin = 0, rowsPerLeave = 0, rowsPerChange = 0, rebuilds = 0;
    for (auto _ : state) {
        UserListWindow window(nullptr, RoomAccess(teacher.facade.get(), &teacher.state));
        window.resize(640, 480);
        window.show();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        for (const auto &user : users) {
            window.updateUserListArray(user);
            QApplication::processEvents();
        }
        window.repaint();
        listMs += double(clock.nsecsElapsed()) / 1e6;

        // One join, one leave and one device change: the rows each touched.
        int touched = 0;
        bool rebuilt = false;
        UserListModel *model = window.model();
        QObject::connect(model, &UserListModel::rowInserted, [&] { ++touched; });
        QObject::connect(model, &UserListModel::rowRemoved, [&] { ++touched; });
        QObject::connect(model, &UserListModel::rowChanged, [&] { ++touched; });
        QObject::connect(model, &UserListModel::listReset, [&] { rebuilt = true; });
        UserInfo joiner = *users.back()->userInfo();
        joiner.m_userId = 99999;
        window.updateUserListArray(RoomUserInfo::userInfoWithData(&joiner));
        rowsPerJoin += touched;
        touched = 0;
        window.removeUserFromArray(RoomUserInfo::userInfoWithData(&joiner));
        rowsPerLeave += touched;
        touched = 0;
        UserInfo changed = *users[250]->userInfo();
        changed.m_status |= UserStatus::MicrophoneOpen;
        window.updateUserListArray(RoomUserInfo::userInfoWithData(&changed));
        rowsPerChange += touched;
        rebuilds += rebuilt ? 1 : 0;

        clock.restart();
        model->sortByReward();
        sortMs += double(clock.nsecsElapsed()) / 1e6;
        window.hide();

        // The reference: the same rows into a bare item model shown by a table of the same size.
        QStandardItemModel bare(0, UserListRow::PositionCount);
        QTableView table;
        table.resize(window.userTableView()->size());
        table.setModel(&bare);
        table.show();
        QApplication::processEvents();
        const QIcon icon = ImageCatalogue::iconNamed("麦克风");
        clock.restart();
        for (const auto &user : users) {
            QList<QStandardItem *> row;
            for (int column = 0; column < UserListRow::PositionCount; ++column) {
                auto *item = new QStandardItem(column == 1 ? user->userName() : QString());
                if (column == 5)
                    item->setIcon(icon);
                row.append(item);
            }
            bare.appendRow(row);
            QApplication::processEvents();
        }
        table.repaint();
        referenceMs += double(clock.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = listMs / referenceMs;
    state.counters["sortMs"] = sortMs / n;
    state.counters["rowsPerJoin"] = rowsPerJoin / n;
    state.counters["rowsPerLeave"] = rowsPerLeave / n;
    state.counters["rowsPerChange"] = rowsPerChange / n;
    state.counters["rebuilds"] = rebuilds;
    state.SetLabel(ScreenDrawing::onScreen() ? "xcb"
                                             : "offscreen: no display, nothing reaches a screen");
}

} // namespace

BENCHMARK(Joins500)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
