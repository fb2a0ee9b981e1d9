/*
 * Keeps the folder's path in a variable that main can set.
 */
#include "testsupport/TestEnvironment.h"

namespace TestEnvironment {

QString g_root;

QString root()
{
    return g_root;
}

} // namespace TestEnvironment
