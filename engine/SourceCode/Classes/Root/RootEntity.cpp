/*
 * Builds and frees what an entity owns: its name copy and its data list, which is put in strict
 * mode from the start.
 */
#include "Classes/Root/RootEntity.h"

#include "CoreClasses/DataList/DataList.h"
#include "Global/Utilities.h"

#include <cstdlib>

RootEntity::RootEntity() : mDataList(new DataList())
{
    mType = kTypeRootEntity;
    ResetString(mLocalName, "Unnamed Entity");
    mDataList->SetStrictFlag(true);
}

RootEntity::~RootEntity()
{
    free(mLocalName);
    delete mDataList;
}

void RootEntity::AddToRenderList(AmberLinkedList* list) { IRenderable::AddToRenderList(list); }

void RootEntity::SetName(const char* name) { ResetString(mLocalName, name); }
