// Abstract base of the engine's cameras.
#pragma once

// Gives every camera hook a default that does nothing, so a subclass overrides just what it needs.
class AmberCamera
{
public:
    virtual ~AmberCamera() = default;
    virtual bool Is2DCamera() { return false; }
    virtual bool Is3DCamera() { return false; }
    virtual void Clear() {}
    virtual void PositionInWorld() {}
    virtual void UnpositionInWorld() {}
    virtual void Update() {}
    // The pointer must have been an AmberCamera pointer when it became void; the virtual
    // destructor then runs the subclass's own.
    static void DeleteThis(void* camera) { delete static_cast<AmberCamera*>(camera); }
};
