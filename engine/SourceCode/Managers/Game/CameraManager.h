// Every camera by name, with one active 2D and one active 3D camera; the
// defaults "Default2D" and "Default3D" always exist.
#pragma once

#include "Classes/Root/IResettable.h"

struct lua_State;
class AmberCamera;
class AmberCamera2D;
class AmberCamera3D;
class AmberLinkedList;

class CameraManager : public IResettable
{
public:
    CameraManager();
    ~CameraManager() override;
    static CameraManager* Fetch();
    static AmberCamera2D* FetchActiveCamera2D();
    static AmberCamera3D* FetchActiveCamera3D();

    void CreateCamera(const char* name);
    // The camera joins the list with AmberCamera::DeleteThis as its deleter, so the caller must
    // not delete it. With a null name it is not taken.
    void RegisterCamera(const char* name, AmberCamera* camera);
    void SwitchCamera(const char* name);
    void RemoveCamera(const char* name);
    void ClearList();
    void PreserveCameraActivity();
    void Update();
    void UpdatePaused(unsigned char) {}
    // Ignores the pack name and clears every camera, after which new defaults are active.
    void Reset(const char* packName) override;

    AmberCamera* GetCamera(int slot);
    AmberCamera* GetCamera(const char* name);
    int GetCameraCount();
    AmberCamera2D* GetActiveCamera2D() { return rActive2D; }
    AmberCamera3D* GetActiveCamera3D() { return rActive3D; }
    bool WasCameraNotFound() const { return mCameraNotFound; }

    static void HookToLuaState(lua_State* L);

private:
    // Made in the constructor and deleted in the destructor.
    AmberLinkedList* mCameraList;
    // Borrowed from mCameraList, like rActive3D; never deleted through this pointer.
    AmberCamera2D* rActive2D = nullptr;
    AmberCamera3D* rActive3D = nullptr;
    // Set by SwitchCamera and read through WasCameraNotFound.
    bool mCameraNotFound = false;
};
