#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"

#include "Global/Utilities.h"

#include <cstdlib>
#include <strings.h>

int32_t VelvetchimeLevel::xPlayTime = 0;

VelvetchimeLevel::VelvetchimeLevel()
{
    ResetString(mCheckpointName, "Null");
    ResetString(mCheckpointScript, "Null");
    ResetString(mCheckpointArg, "Null");
    ResetString(mLastBackgroundPath, "Null");
}

VelvetchimeLevel::~VelvetchimeLevel()
{
    free(mCheckpointName);
    free(mCheckpointScript);
    free(mCheckpointArg);
    free(mLastBackgroundPath);
}

VelvetchimeLevel* VelvetchimeLevel::Fetch()
{
    static VelvetchimeLevel standing;
    return &standing;
}

void VelvetchimeLevel::SetCheckpoint(const char* name, const char* script, const char* argument)
{
    if(!name || !script || !argument) return;
    ResetString(mCheckpointName, name);
    ResetString(mCheckpointScript, script);
    ResetString(mCheckpointArg, argument);
}

void VelvetchimeLevel::SetBackground(const char* path)
{
    if(!path) return;
    ResetString(mLastBackgroundPath, strcasecmp(path, "Null") == 0 ? "Null" : path);
}
