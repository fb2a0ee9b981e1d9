#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// What the lottery and the random pick share below their windows: the candidates (the class's
// students when the model is made), the number to draw, the drawn indexes, the result and the
// payload made from it. The payload is a pretty-printed JSON array of {"name", "id"} objects, the
// id a signed decimal text; it goes with begin and end and comes back with the class's events.
class DrawDataModel
{
public:
    struct Entry
    {
        QString name;
        QString id;
        bool operator==(const Entry &) const = default;
    };
    // A source of uniformly distributed unsigned 32-bit numbers.
    using RandomSource = std::function<quint32()>;

    // The most entries a received payload may hold: larger lists keep their first ones.
    static constexpr int64_t LargestResult = 1000;

    // Takes the candidate snapshot from the tools' user list: every user with none of the three
    // teacher-side role bits, in list order. The number to draw is 1.
    DrawDataModel();
    virtual ~DrawDataModel() = default;

    // min(count, candidates) distinct indexes in 0 … candidates − 1 (empty when either is 0 or
    // below), each drawn as a random number modulo the candidate count, drawn again when it
    // repeats one already taken.
    static QList<int> randomSet(int64_t candidates, int64_t count, const RandomSource &random = {});

    // The result is the candidates at the given indexes (indexes outside the list are skipped),
    // in the given order, and the payload is made from it.
    void getRealResult(const QList<int> &indexes);
    // Reads a received payload: a JSON array gives the result (non-object entries skipped) and the
    // number to draw (its length); anything else leaves the model as it was made.
    void resultDataFromInfo(const QString &info);
    // The local user's id is the "id" of one of the result's entries (all 64 bits compared).
    bool isWinner() const;
    bool isWinner(int64_t myUserId) const;

    const QList<Entry> &userList() const { return m_userList; }
    void setUserList(const QList<Entry> &users) { m_userList = users; }
    int64_t drawNum() const { return m_drawNum; }
    void setDrawNum(int64_t count) { m_drawNum = count; }
    const QList<int> &currentRandomSet() const { return m_randomSet; }
    void setRandomSet(const QList<int> &indexes) { m_randomSet = indexes; }
    const QList<Entry> &stuResultList() const { return m_stuResultList; }
    // The last payload this model made; empty until it makes one.
    QString realResult() const { return m_realResult; }
    // The drawn names, one a line.
    QString namesText() const;

    // Begin, end and cancel through the class. End resends the begin payload when this model
    // made one, otherwise a payload made from its current index set.
    void beginDraw(const QList<int> &indexes);
    void endDraw();
    void cancelDraw();

    // The entry's id as a 64-bit number; an id that is missing or not a number is 0.
    static int64_t idValue(const Entry &entry);

    // Kept for the windows and lists that read a result by its older names.
    const QList<Entry> &resultArray() const { return m_stuResultList; }
    int64_t resultCount() const { return m_stuResultList.size(); }

protected:
    virtual bool sendBegin(const QString &payload) = 0;
    virtual bool sendEnd(const QString &payload) = 0;
    virtual bool sendCancel() = 0;

private:
    QString m_realResult;
    QList<Entry> m_userList;
    int64_t m_drawNum = 1;
    QList<int> m_randomSet;
    QList<Entry> m_stuResultList;
};

class LotteryDataModel : public DrawDataModel
{
public:
    const QList<Entry> &lotteryUserList() const { return userList(); }
    void setLotteryUserList(const QList<Entry> &users) { setUserList(users); }
    int64_t lotteryNum() const { return drawNum(); }
    void setLotteryNum(int64_t count) { setDrawNum(count); }
    void beginLottery(const QList<int> &indexes) { beginDraw(indexes); }
    void endLottery() { endDraw(); }
    void cancelLottery() { cancelDraw(); }

protected:
    bool sendBegin(const QString &payload) override;
    bool sendEnd(const QString &payload) override;
    bool sendCancel() override;
};

// The random pick's model; it also puts picked students on the stage.
class SelectDataModel : public DrawDataModel
{
public:
    const QList<Entry> &selectUserList() const { return userList(); }
    void setSelectUserList(const QList<Entry> &users) { setUserList(users); }
    int64_t selectNum() const { return drawNum(); }
    void setSelectNum(int64_t count) { setDrawNum(count); }
    void beginSelect(const QList<int> &indexes) { beginDraw(indexes); }
    void endSelect() { endDraw(); }
    void cancelSelect() { cancelDraw(); }

    // Seats the user through the room when the class still has him; a user who left is skipped.
    void goRostrum(int64_t userId);
    // Seats every picked student who has no interactive seat yet, in result order.
    void allGoRostrum();

protected:
    bool sendBegin(const QString &payload) override;
    bool sendEnd(const QString &payload) override;
    bool sendCancel() override;
};
