#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

class VoteDataManager;

// The teacher's window for a vote on an outside web page: the address typed in the text view can
// be previewed in the web browser and published to the class. Both go through the vote store with
// the text trimmed of white space at both ends; only http and https addresses with a host (a text
// without a scheme is taken as http) are previewed or published, anything else is refused in the
// window, which stays open.
class VoteThirdUrlWindowController : public WindowController
{
    Q_OBJECT
public:
    explicit VoteThirdUrlWindowController(const QString &windowNibName
                                          = QStringLiteral("VoteThirdUrlWindowController"),
                                          QWidget *parent = nullptr);

    QPlainTextEdit *textView() const { return m_textView; }
    CustomButton *previewButton() const { return m_previewButton; }
    CustomButton *publishButton() const { return m_publishButton; }
    // The refusal of an address that is not published; hidden until then.
    QLabel *refusalLabel() const { return m_refusalLabel; }

    // The store the window works with; the shared one unless set (tests).
    void setStore(VoteDataManager *store) { m_store = store; }
    VoteDataManager *store() const;

    void previewButtonClick();
    void publishButtonClick();
    void textDidChange();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QString trimmedText() const;

    VoteDataManager *m_store = nullptr;
    QPointer<QPlainTextEdit> m_textView;
    QPointer<CustomButton> m_previewButton;
    QPointer<CustomButton> m_publishButton;
    QPointer<QLabel> m_refusalLabel;
};
