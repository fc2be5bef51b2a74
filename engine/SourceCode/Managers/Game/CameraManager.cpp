/*
 * Keeps the cameras in a named list and tracks which 2D and which 3D camera is active. The active
 * pointers only refer to cameras in the list, so they must be cleared whenever their camera leaves
 * it. The constructor, ClearList and RemoveCamera go through PreserveCameraActivity, which puts
 * back a missing default.
 */
#include "Managers/Game/CameraManager.h"

#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"

CameraManager::CameraManager() : mCameraList(new AmberLinkedList(true)) { PreserveCameraActivity(); }

CameraManager::~CameraManager() { delete mCameraList; }

CameraManager* CameraManager::Fetch() { return Global::Shared()->mCameraManager; }

AmberCamera2D* CameraManager::FetchActiveCamera2D()
{
    CameraManager* manager = Fetch();
    return manager ? manager->rActive2D : nullptr;
}

AmberCamera3D* CameraManager::FetchActiveCamera3D()
{
    CameraManager* manager = Fetch();
    return manager ? manager->rActive3D : nullptr;
}

void CameraManager::CreateCamera(const char* name)
{
    // Cast to AmberCamera before it is stored, because lookups cast the list's untyped pointer
    // back to exactly that type. The new camera does not become active.
    if(name)
        mCameraList->AddElementAsTail(name, static_cast<AmberCamera*>(new AmberCamera2D()), &AmberCamera::DeleteThis);
}

void CameraManager::RegisterCamera(const char* name, AmberCamera* camera)
{
    if(name && camera) mCameraList->AddElementAsTail(name, camera, &AmberCamera::DeleteThis);
}

void CameraManager::SwitchCamera(const char* name)
{
    if(!name) return;
    auto* camera = static_cast<AmberCamera*>(mCameraList->GetElementByName(name));
    // Tells about the latest switch by name, including one made by RemoveCamera; a null name
    // leaves the old answer. When the camera is missing, the active one stays.
    mCameraNotFound = camera == nullptr;
    if(!camera) return;
    if(camera->Is2DCamera()) rActive2D = static_cast<AmberCamera2D*>(camera);
    else if(camera->Is3DCamera()) rActive3D = static_cast<AmberCamera3D*>(camera);
}

void CameraManager::RemoveCamera(const char* name)
{
    if(!name) return;
    auto* camera = static_cast<AmberCamera*>(mCameraList->GetElementByName(name));
    if(!camera) return;
    // Noted before the pointers are cleared, since the choice of a default after the removal
    // depends on it.
    bool was2D = camera == static_cast<AmberCamera*>(rActive2D);
    bool was3D = camera == static_cast<AmberCamera*>(rActive3D);
    if(was2D) rActive2D = nullptr;
    if(was3D) rActive3D = nullptr;
    mCameraList->RemoveElementP(camera);
    PreserveCameraActivity();
    // Removing the active camera of a kind makes that kind's default active again.
    if(was2D && !rActive2D) SwitchCamera("Default2D");
    if(was3D && !rActive3D) SwitchCamera("Default3D");
}

void CameraManager::ClearList()
{
    mCameraList->ClearList();
    // Cleared before PreserveCameraActivity, which sets them to the new defaults.
    rActive2D = nullptr;
    rActive3D = nullptr;
    PreserveCameraActivity();
}

// A default that has to be remade becomes active at once, even in place of another camera; one
// that still exists changes nothing.
void CameraManager::PreserveCameraActivity()
{
    if(!mCameraList->GetElementByName("Default2D"))
    {
        auto* camera = new AmberCamera2D();
        mCameraList->AddElementAsTail("Default2D", static_cast<AmberCamera*>(camera), &AmberCamera::DeleteThis);
        rActive2D = camera;
    }
    if(!mCameraList->GetElementByName("Default3D"))
    {
        auto* camera = new AmberCamera3D();
        mCameraList->AddElementAsTail("Default3D", static_cast<AmberCamera*>(camera), &AmberCamera::DeleteThis);
        rActive3D = camera;
    }
}

void CameraManager::Update()
{
    if(rActive2D) rActive2D->Update();
    if(rActive3D) rActive3D->Update();
}

void CameraManager::Reset(const char*) { ClearList(); }

AmberCamera* CameraManager::GetCamera(int slot)
{
    return static_cast<AmberCamera*>(mCameraList->GetElementBySlot(slot));
}

AmberCamera* CameraManager::GetCamera(const char* name)
{
    return static_cast<AmberCamera*>(mCameraList->GetElementByName(name));
}

int CameraManager::GetCameraCount() { return mCameraList->GetListSize(); }
