#pragma once

#include "frameworks/libPramoxOSX/include/VoteRecords.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pramox {

// Vote papers: the teacher side adds, edits, deletes, publishes, ends and publishes results (only
// of an ended paper; an ended paper is not published again, since its key may be out); students
// submit while a paper is published and not ended, and the service counts every
// submission into the options' voter lists (a new submission of the same student replaces the
// earlier one) and scores it. The teacher side sees papers from the moment they are added, the
// students from their publication, without the voters' ids and without the right-option flags
// until the results are published.
class VoteArea
{
public:
    Message handle(RoomCore &core, Member &caller, const Message &request);
    void welcome(RoomCore &core, Member &joiner);

    // The paper as a JSON object / papers from a JSON array, for export and import.
    static std::string exportJson(const std::vector<CVoteGroup> &papers);
    static bool importJson(const std::string &json, std::vector<CVoteGroup> &papers);

private:
    struct Paper
    {
        CVoteGroup group;
        // Each student's chosen (question id, option id) pairs.
        std::map<int64_t, std::vector<std::pair<std::string, std::string>>> submissions;
    };

    Message add(RoomCore &core, Member &caller, const CVoteGroup &paper);
    Message submit(RoomCore &core, Member &caller, const msg::VoteSubmit &request);
    Message import(RoomCore &core, Member &caller, const std::string &json);
    Paper *find(const std::string &id);
    void assignIds(CVoteGroup &group);
    void count(Paper &paper);
    // Sends the paper to the teacher side and, once published, to the students.
    template<class Event>
    void announce(RoomCore &core, const Paper &paper, int64_t actor, bool toStudents);

    std::vector<Paper> m_papers;
    int64_t m_nextPaper = 1;
    int64_t m_nextId = 1;
};

// The questions a submission answers right: those whose chosen options are exactly the right ones
// (no choice on a question without a right option is right).
int32_t rightQuestions(const CVoteGroup &group,
                       const std::vector<std::pair<std::string, std::string>> &choices);

// Whether a paper from a client is one the service takes: sizes, texts and choice types.
bool validPaper(const CVoteGroup &group);

} // namespace pramox
