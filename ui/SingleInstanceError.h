#pragma once

#include <QString>

#include <stdexcept>

// A second allocation of a class that exists once: the exception named "提示", whose reason is
// the class name followed by "类只能初始化一次".
class SingleInstanceError : public std::logic_error
{
public:
    explicit SingleInstanceError(const QString &className)
        : std::logic_error((className + QStringLiteral("类只能初始化一次")).toStdString())
    {}
    static QString name() { return QStringLiteral("提示"); }
};
