#pragma once

#include <QMutex>
#include <QString>

#include <optional>

// Catches the class link that arrives before the program has finished starting, and keeps its
// launch code for the start-up to use. One per process.
class DummyApp
{
public:
    static DummyApp *sharedDummyApp();

    // The get-URL handler: keeps the launch code of the link.
    void handleURLEvent(const QString &link);
    // The launch code of the last link received; nothing until one arrives.
    std::optional<QString> launchCode() const { return code(); }
    std::optional<QString> code() const;
    void setCode(const std::optional<QString> &code);

    // The launch code of a class link: the text after its last "//", or the whole text when it
    // holds no "//".
    static QString launchCodeFromLink(const QString &link);

private:
    DummyApp() = default;

    mutable QMutex m_mutex;
    std::optional<QString> m_code;
};
