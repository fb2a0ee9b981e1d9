/*
 * Builds the one store on the first call; nothing here deletes it.
 */
#include "tools/ToolBoxDataManager.h"

ToolBoxDataManager *ToolBoxDataManager::sharedInstance()
{
    static ToolBoxDataManager *instance = new ToolBoxDataManager;
    return instance;
}
