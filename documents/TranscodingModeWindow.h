#pragma once

#include "roomstate/RoomAccess.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <cstdint>

class DocManageWindow;
class RoomManager;

// The transcoding choice for a Word or PDF file: vector pages (mode 0, the default) or pictures
// (mode 1). Confirming sends the upload and marks the older unfinished uploads of the document
// management window; closing it any other way sends nothing. Main thread only.
class TranscodingModeWindow : public WindowController
{
    Q_OBJECT
public:
    // The facade defaults to the process's one.
    explicit TranscodingModeWindow(DocManageWindow *manageWindow,
                                   QWidget *parent = nullptr,
                                   RoomManager *facade = nullptr);

    void selectVectorType();
    void selectPhotoType();
    void clickConfigureAction();

    int32_t type() const { return m_type; }
    void setType(int32_t type) { m_type = type; }
    QString fileURLPath() const { return m_fileURLPath; }
    void setFileURLPath(const QString &path) { m_fileURLPath = path; }
    QString localFileName() const { return m_localFileName; }
    void setLocalFileName(const QString &name) { m_localFileName = name; }

    QWidget *backView() const { return m_backView; }
    QPushButton *configureBtn() const { return m_configureBtn; }
    QPushButton *vectorBtn() const { return m_vectorBtn; }
    QPushButton *photoBtn() const { return m_photoBtn; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QPointer<DocManageWindow> m_manageWindow;
    RoomAccess m_room;
    int32_t m_type = 0;
    QString m_fileURLPath;
    QString m_localFileName;
    QPointer<QWidget> m_backView;
    QPointer<QPushButton> m_configureBtn;
    QPointer<QPushButton> m_vectorBtn;
    QPointer<QPushButton> m_photoBtn;
};
