// Writes the bundled paper import template with the program's own export:
//   vote-template resources/votes/试卷模板.xlsx
#include "votes/VoteDataManager.h"
#include "votes/VoteWorkbook.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() counts the program name too, so a size of 2 means exactly one path was given;
    // anything else exits with 2.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vote-template <path of the workbook>\n");
        return 2;
    }
    // A failed write exits with 1, which a calling script can tell from wrong usage.
    if (!VoteDataManager::sharedInstanced()->exportExcelToPath(args[1],
                                                               VoteWorkbook::templatePaper())) {
        std::fprintf(stderr, "the workbook could not be written\n");
        return 1;
    }
    return 0;
}
