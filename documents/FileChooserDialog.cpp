/*
 * Shows a file dialog without blocking the caller and hands the outcome to a callback.
 */
#include "documents/FileChooserDialog.h"

#include <QFileDialog>

void openFileChooserDialog(QWidget *window,
                           const QString &prompt,
                           const QStringList &fileTypes,
                           std::function<void(const QStringList &)> done)
{
    QStringList patterns;
    // Types "pdf" and "doc" become "*.pdf *.doc", the space-joined form a name filter takes.
    for (const QString &type : fileTypes)
        patterns << QStringLiteral("*.") + type;
    auto *dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(patterns.join(' '));
    dialog->setLabelText(QFileDialog::Accept,
                         prompt.isEmpty() ? dialog->labelText(QFileDialog::Accept) : prompt);
    // finished comes for both accepting and cancelling, so one handler covers both;
    // WA_DeleteOnClose then frees the dialog.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}
