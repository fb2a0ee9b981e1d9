#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Opens a window-modal dialog over `window` for one existing file of the given types (extensions
// without the dot); `done` gets the chosen file, or nothing when the user cancels. Returns at once.
void openFileChooserDialog(QWidget *window,
                           const QString &prompt,
                           const QStringList &fileTypes,
                           std::function<void(const QStringList &)> done);
