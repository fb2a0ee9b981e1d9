#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>

// The result of a lottery or a random pick: the drawn users as the class service lists them, a
// JSON list of objects with "name" and "id". A text that is not JSON or not a list gives an empty
// result; entries that are not objects are skipped.
class DrawDataModel
{
public:
    struct Entry
    {
        QString name;
        QString id;
    };

    virtual ~DrawDataModel() = default;
    void resultDataFromInfo(const QString &info);
    const QList<Entry> &resultArray() const { return m_resultArray; }
    int64_t resultCount() const { return m_resultArray.size(); }
    // The drawn names, one a line.
    QString namesText() const;

private:
    QList<Entry> m_resultArray;
};

class LotteryDataModel : public DrawDataModel
{};

class SelectDataModel : public DrawDataModel
{};
