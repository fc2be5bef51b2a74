// The script-variable block of the save files.
#include "Libraries/DataLibrary.h"

#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Global/Utilities.h"
#include "Libraries/SysVar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const char* const kVariablesPrefix = "Root/Variables/";

// One variable as read from a block, applied only once the whole block read cleanly.
struct ReadVariable
{
    char* mPath;
    bool mIsText;
    char* mText;
    float mValue;
};

void FreeReadVariables(std::vector<ReadVariable>& variables)
{
    for(ReadVariable& variable : variables)
    {
        free(variable.mPath);
        free(variable.mText);
    }
    variables.clear();
}
}

void DataLibrary::WriteToBuffer(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    AmberLinkedList gathered(false);
    ForEachInSection(GetSection(kVariablesPrefix),
                     [&](const char* catalogue, const char* heading, const char* entry, void* data) {
                         // Only script variables are written; anything else registered here is not ours to read.
                         if(KindOfObject(data) != ObjectKind::SysVar) return;
                         char* path = InitializeString("%s%s/%s/%s", kVariablesPrefix, catalogue, heading, entry);
                         if(!path) return;
                         gathered.AddElementAsTail(path, data);
                         free(path);
                     });

    buffer->AppendInt32(gathered.GetListSize());
    for(void* e = gathered.PushIterator(); e; e = gathered.AutoIterate())
    {
        auto* variable = static_cast<SysVar*>(e);
        buffer->AppendStringWithLen(gathered.GetIteratorName());
        if(!variable->IsNumeric())
        {
            buffer->AppendCharacter('S');
            buffer->AppendStringWithLen(variable->mText);
        }
        else
        {
            buffer->AppendCharacter('N');
            buffer->AppendFloat(variable->mValue);
        }
    }
}

bool DataLibrary::ReadFromFile(VirtualFile* file)
{
    if(!file) return false;
    file->SetZeroLengthMeans256(true);
    file->ClearPastEnd();
    const bool read = ReadVariableBlock(file);
    // The zero-means-256 rule of old blocks ends with the block.
    file->SetZeroLengthMeans256(false);
    return read;
}

bool DataLibrary::ReadVariableBlock(VirtualFile* file)
{
    // Every variable takes at least three bytes: two length prefixes and a kind.
    int32_t count = file->ReadInt32();
    if(file->IsPastEnd() || count < 0 || count > file->GetRemaining() / 3)
    {
        fprintf(stderr, "DataLibrary::ReadFromFile:  Error, variable count %i does not fit the block.\n", count);
        return false;
    }

    std::vector<ReadVariable> variables;
    variables.reserve(static_cast<size_t>(count));
    for(int32_t i = 0; i < count; i++)
    {
        ReadVariable variable = {file->ReadLenString(), false, nullptr, 0.0f};
        uint8_t kind = file->ReadUInt8();
        if(kind == 'N')
        {
            variable.mValue = file->ReadFloat();
        }
        else
        {
            variable.mIsText = true;
            variable.mText = file->ReadLenString();
        }
        bool failed = file->IsPastEnd() || !variable.mPath || (variable.mIsText && !variable.mText);
        variables.push_back(variable);
        if(failed)
        {
            fprintf(stderr, "DataLibrary::ReadFromFile:  Error, variable block is truncated at variable %i of %i.\n", i,
                    count);
            FreeReadVariables(variables);
            return false;
        }
    }

    // The block may only create or set script variables below Root/Variables/.
    for(ReadVariable& read : variables)
    {
        bool allowed = strncmp(read.mPath, kVariablesPrefix, strlen(kVariablesPrefix)) == 0;
        void* existing = allowed ? GetEntry(read.mPath) : nullptr;
        if(existing && KindOfObject(existing) != ObjectKind::SysVar) allowed = false;
        // A variable the block makes starts with its save flag at 1; one that
        // exists keeps the flag it has.
        SysVar* variable = allowed ? FindOrMakeSysVar(read.mPath) : nullptr;
        if(!variable)
        {
            fprintf(stderr, "DataLibrary::ReadFromFile:  Skipped %s, not a script variable under %s.\n", read.mPath,
                    kVariablesPrefix);
            continue;
        }
        if(read.mIsText)
        {
            free(variable->mText);
            variable->mText = read.mText;
            read.mText = nullptr;
        }
        else
        {
            variable->mValue = read.mValue;
        }
    }
    FreeReadVariables(variables);
    return true;
}
