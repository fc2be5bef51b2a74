// Which kind of object lives at an address.
//
// The data library and the active-object stack hold untyped pointers: images,
// palettes, script variables, data lists and script-visible objects side by
// side. Objects of the kinds below enter themselves in one table when they are
// made and leave it when they are destroyed, so any pointer can be classified
// before it is cast. An address that is not in the table (an image, a freed
// object, anything else) is ObjectKind::Other and is never treated as one of
// the kinds.
#pragma once

#include <cstdint>

enum class ObjectKind : uint8_t
{
    None = 0,   // a null pointer
    Other,      // not a kind the table knows (images, palettes, fonts, ...)
    RootObject, // the RootObject subobject of any script-visible object
    SysVar,     // a script variable
    DataList,   // a data list of named values
    Button,     // the AmberButton base of any button
    Bitmap,     // an uploaded image
};

void EnterLiveObject(const void* address, ObjectKind kind);
void LeaveLiveObject(const void* address, ObjectKind kind);
ObjectKind KindOfObject(const void* address);
