/*
 * Holds the fixed value, image and name tables of the annotation tool bars. Each function builds
 * its list on the first call and returns a reference to that same list afterwards, so callers may
 * keep the reference while the program runs. Tables that describe the same buttons are matched by
 * index and must keep the same order and length.
 */
#include "whiteboard/AnnoToolTables.h"

namespace AnnoToolTables {

const QStringList &colorArray()
{
    // The lowest byte is red: 3684604 is 0x3838FC, so red 252, green 56, blue 56, which
    // colourNames lists as red at the same index 0.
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
    // Seven entries in the order of penTypeArray and penTypeNames; an entry moved in one table
    // must move in the others.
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

const QStringList &penTypeNames()
{
    static const QStringList names{QStringLiteral("自由笔"),
                                   QStringLiteral("直线"),
                                   QStringLiteral("虚线"),
                                   QStringLiteral("荧光笔"),
                                   QStringLiteral("箭头"),
                                   QStringLiteral("矩形"),
                                   QStringLiteral("圆")};
    return names;
}

const QStringList &colourNames()
{
    static const QStringList names{QStringLiteral("红色"),
                                   QStringLiteral("橙色"),
                                   QStringLiteral("黄色"),
                                   QStringLiteral("绿色"),
                                   QStringLiteral("蓝色"),
                                   QStringLiteral("紫色"),
                                   QStringLiteral("白色"),
                                   QStringLiteral("黑色")};
    return names;
}

} // namespace AnnoToolTables
