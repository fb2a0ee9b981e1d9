#include "whiteboard/AnnoToolTables.h"

namespace AnnoToolTables {

const QStringList &colorArray()
{
    static const QStringList table{
        "3684604", "159487", "196607", "65280", "14980152", "15932147", "16777215", "0"};
    return table;
}

const QStringList &lineWithArray()
{
    static const QStringList table{"1", "3", "5", "8"};
    return table;
}

const QStringList &fontArray()
{
    static const QStringList table{"10", "14", "20", "36"};
    return table;
}

const QStringList &penTypeArray()
{
    static const QStringList table{"笔1", "笔2", "笔3", "笔4", "笔5", "笔6", "笔7"};
    return table;
}

const QStringList &penSelectArray()
{
    static const QStringList table{"自由笔-选中",
                                   "直线-选中",
                                   "虚线-选中",
                                   "荧光笔-选中",
                                   "箭头-选中",
                                   "矩形-选中",
                                   "圆-选中"};
    return table;
}

const QStringList &lineSelectArray()
{
    static const QStringList table{"粗细1-选中", "粗细2-选中", "粗细3-选中", "粗细4-选中"};
    return table;
}

} // namespace AnnoToolTables
