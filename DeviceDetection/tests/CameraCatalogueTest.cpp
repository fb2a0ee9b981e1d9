#include "DeviceDetection/CameraCatalogue.h"
#include "bridge/RoomManager.h"

#include <gtest/gtest.h>

// With the synthetic-device switch the test main sets, the classroom library's camera and the
// client's camera list name the same synthetic camera, so a stored choice means the same device
// on both sides.
TEST(CameraCatalogueTest, LibraryAndClientFollowTheSameSyntheticSwitch)
{
    ASSERT_TRUE(CameraCatalogue::syntheticOnly());
    const QList<CameraCatalogue::Camera> cameras = CameraCatalogue::cameras();
    ASSERT_EQ(cameras.size(), 1);

    RoomManager *manager = RoomManager::shareRoomManager();
    manager->InitMultimediaManagerSink(nullptr);
    ASSERT_EQ(manager->DeviceCount(0), 1);
    IDevice *camera = manager->GetDevice(0, 0);
    ASSERT_TRUE(camera);
    EXPECT_EQ(QString::fromStdString(camera->GetUniqueName()), cameras[0].id);
    EXPECT_EQ(QString::fromStdString(camera->GetName()), cameras[0].name);
    for (uint8_t type : {1, 2}) {
        ASSERT_EQ(manager->DeviceCount(type), 1) << int(type);
        EXPECT_EQ(manager->GetDevice(type, 0)->GetUniqueName().rfind("synthetic-", 0), 0u)
            << int(type);
    }
}
