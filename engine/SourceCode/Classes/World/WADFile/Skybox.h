// Six face images drawn around the eye behind everything else.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

class AmberBitmap;

class Skybox : public RootObject
{
public:
    static constexpr int cxFacesTotal = 6;

    Skybox();
    ~Skybox() override;

    void SetImage(int index, bool owns, AmberBitmap* image);
    void SetImage(int index, const char* path);
    void SetImagesFromPattern(const char* pattern);
    AmberBitmap* GetImage(int index) const;
    bool OwnsImage(int index) const;

    void Render();
    void RenderWithStencil(unsigned unused);

private:
    // Nonzero where this object deletes the matching mImages entry. An emptied face is set back to
    // 0, and a borrowed image stays at 0, so the destructor leaves it to its owner.
    uint8_t mOwnsImage[cxFacesTotal];
    AmberBitmap* mImages[cxFacesTotal];
};
