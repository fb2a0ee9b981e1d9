/*
 * Holds one global host pointer without owning it: install sets it, installed returns it.
 */
#include "participants/UserListHost.h"

namespace {

UserListHost *installedHost = nullptr;

} // namespace

UserListHost *UserListHost::installed()
{
    return installedHost;
}

void UserListHost::install(UserListHost *host)
{
    installedHost = host;
}
