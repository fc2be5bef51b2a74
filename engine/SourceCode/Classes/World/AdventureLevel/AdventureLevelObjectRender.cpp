// The world objects of the adventure level drawn inside the world pass: doors,
// climbables, chests, staircases, switches, save points, view cones, the
// actors and their interface layer. Objects sort by their map row:
// z = (y / T) * 0.0001 - 0.5, plus 2 * depth * 0.0001 for a collision depth.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/ActorNotice.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

namespace
{
// One tile row is worth 0.0001: at ten tiles down the result is 0.001 - 0.5 = -0.499. The division
// is done in floats, so an object between two rows gets a depth between theirs.
float RowZ(int y) { return (static_cast<float>(y) / TileLayer::cxSizePerTile) * 0.0001f - 0.5f; }

// Gives 0 when there is no display manager.
int ActiveProgram()
{
    DisplayManager* display = DisplayManager::Fetch();
    return display ? static_cast<int>(display->mActiveProgram) : 0;
}

// An image drawn with its own size at (x, y) and depth z.
void DrawAt(AmberBitmap* image, float x, float y, float z)
{
    if(!image) return;
    // The depth is applied as a translation and taken back after the draw; without the second call
    // it would add up over the following draws.
    gfx::Translate(0.0f, 0.0f, z);
    image->Draw(x, y);
    gfx::Translate(0.0f, 0.0f, -z);
}

// The image as two stacked 16-pixel rows of width w at (x, y): the upper row at
// z, the lower one 0.0001 nearer the back.
void DrawTwoPart(AmberBitmap* image, float x, float y, float w, float z)
{
    if(!image) return;
    const uint32_t texture = image->GetGLTextureHandle();
    // The texture's v axis runs upwards, so the upper half of the picture is v 1.0 to 0.5 and the
    // lower half 0.5 to 0.0.
    AmberBitmap::DrawTexturedQuad(texture, x, y, x + w, y + 16.0f, 0.0f, 1.0f, 1.0f, 0.5f, z);
    const float zl = z - 0.0001f;
    AmberBitmap::DrawTexturedQuad(texture, x, y + 16.0f, x + w, y + 32.0f, 0.0f, 0.5f, 1.0f, 0.0f, zl);
}

// Serves the real and the fake chests alike. An opened chest without an open image draws nothing;
// it does not fall back to the closed one.
void RenderChestList(AmberLinkedList* list)
{
    for(DoorPackage* chest = static_cast<DoorPackage*>(list->PushIterator()); chest;
        chest = static_cast<DoorPackage*>(list->AutoIterate()))
    {
        const float x = static_cast<float>(chest->mX);
        const float y = static_cast<float>(chest->mY) - 16.0f;
        const float z = RowZ(chest->mY);
        if(!chest->mIsOpened && chest->rClosedImage) DrawAt(chest->rClosedImage, x, y, z);
        else if(chest->mIsOpened && chest->rOpenImage) DrawTwoPart(chest->rOpenImage, x, y, 16.0f, z);
    }
}

// Calls back for the tile-map actors in the entity list and passes over other entities. Without an
// entity manager or a list, nothing is called.
template <typename F>
void ForEachActor(F&& call)
{
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    if(!list) return;
    for(RootEntity* entity = static_cast<RootEntity*>(list->PushIterator()); entity;
        entity = static_cast<RootEntity*>(list->AutoIterate()))
    {
        // The type test has to come first, because the static cast itself checks nothing.
        if(entity->IsOfType(kTypeTilemapActor)) call(static_cast<TilemapActor*>(entity));
    }
}
} // namespace

void AdventureLevel::RenderEntities(bool afterTiles)
{
    TilemapActor::xAllowRender = true;
    TilemapActor::xIsRenderingBeforeTiles = afterTiles;
    ForEachActor([](TilemapActor* actor) { actor->Render(); });
}

void AdventureLevel::RenderTilemap(int left, int top, int right, int bottom)
{
    // Under lighting both override switches are turned off first, so a value set by an earlier
    // draw does not carry over to the tiles.
    if(mLights.mIsActive)
    {
        const int program = ActiveProgram();
        ShaderUniform1i(program, 0, "uUseOverrideX");
        ShaderUniform1i(program, 0, "uUseOverrideY");
    }
    for(TileLayer* layer = static_cast<TileLayer*>(mTileLayers->PushIterator()); layer;
        layer = static_cast<TileLayer*>(mTileLayers->AutoIterate()))
        layer->RenderRange(left, top, right, bottom);
    // Dislocated areas are drawn after the layers' normal pass. Each finds its layer by name, and
    // one that names an unknown layer is skipped.
    for(DislocatedRenderPackage* pack = static_cast<DislocatedRenderPackage*>(mDislocatedRenderList->PushIterator());
        pack; pack = static_cast<DislocatedRenderPackage*>(mDislocatedRenderList->AutoIterate()))
    {
        TileLayer* layer = static_cast<TileLayer*>(mTileLayers->GetElementByName(pack->mLayerName));
        if(layer)
            layer->RenderDislocated(pack->mX, pack->mY, pack->mX + pack->mW, pack->mY + pack->mH, pack->mOffsetX,
                                    pack->mOffsetY);
    }
}

void AdventureLevel::RenderDoors()
{
    for(DoorPackage* door = static_cast<DoorPackage*>(mDoorList->PushIterator()); door;
        door = static_cast<DoorPackage*>(mDoorList->AutoIterate()))
    {
        const float x = static_cast<float>(door->mX);
        const float y = static_cast<float>(door->mY);
        // One collision depth counts as much as two map rows: a depth of 1 adds 0.0002.
        const float z0 = RowZ(door->mY) + 2.0f * door->mDepth * 0.0001f;
        // A closed wide door is one image at z0. An open one is split in two, with the halves
        // 0.00005 either side of z0, since DrawTwoPart puts the lower half 0.0001 below the value
        // it is given.
        if(door->mIsWide)
        {
            if(!door->mIsOpened && door->rClosedImage) DrawAt(door->rClosedImage, x, y - 16.0f, z0);
            else if(door->mIsOpened && door->rOpenImage)
                DrawTwoPart(door->rOpenImage, x, y - 16.0f, 32.0f, z0 + 0.00005f);
            continue;
        }
        // A raised door is drawn 16 pixels higher while closed; its open image, if it has one,
        // uses the normal offset.
        if(!door->mIsOpened && door->rClosedImage)
            DrawTwoPart(door->rClosedImage, x, y - (door->mIsRaised ? 32.0f : 16.0f), 16.0f, z0 + 0.00005f);
        else if(door->mIsOpened && door->rOpenImage) DrawTwoPart(door->rOpenImage, x, y - 16.0f, 16.0f, z0 + 0.00005f);
    }
}

void AdventureLevel::RenderClimbables()
{
    const float t = TileLayer::cxSizePerTile;
    for(ClimbablePackage* climb = static_cast<ClimbablePackage*>(mClimbableList->PushIterator()); climb;
        climb = static_cast<ClimbablePackage*>(mClimbableList->AutoIterate()))
    {
        const bool ladder = climb->mIsLadder != 0;
        // An inactive ladder is not drawn at all, while an inactive rope still shows its anchor
        // below.
        if(ladder && !climb->mIsAlwaysActive) continue;
        const float x = static_cast<float>(climb->mX);
        float y = static_cast<float>(climb->mY) - t;
        // The top piece sits one tile above the object, hence the row less one. The extra 0.000049
        // puts it just under half a row behind objects of that same row.
        const float z1 = ((climb->mY / t - 1.0f) * 0.0001f - 0.5f - 0.000049f) + 2.0f * climb->mUpperDepth * 0.0001f;
        if(!ladder && !climb->mIsAlwaysActive)
        {
            DrawAt(mInterface.rRopeAnchor, x, y, z1);
            continue;
        }
        float z = ladder ? z1 : z1 - 2.0f * climb->mUpperDepth * 0.0001f;
        DrawAt(ladder ? mInterface.rLadderTop : mInterface.rRopeTop, x, y, z);
        z += 2.0f * (climb->mLowerDepth - climb->mUpperDepth) * 0.0001f;
        // One middle piece is drawn for each tile of height, then the bottom piece below them. A
        // ladder three tiles high gives a top, three middles and a bottom, five tiles in all, each
        // piece 0.0001 further forward than the one above.
        for(float k = 0.0f; k < static_cast<float>(climb->mH); k += t)
        {
            y += t;
            z += 0.0001f;
            DrawAt(ladder ? mInterface.rLadderMid : mInterface.rRopeMid, x, y, z);
        }
        y += t;
        z += 0.0001f;
        DrawAt(ladder ? mInterface.rLadderBot : mInterface.rRopeBot, x, y, z);
    }
}

void AdventureLevel::RenderChests()
{
    // Chests turned fake by RemoveObject live in the second list and go on being drawn like the
    // others.
    RenderChestList(mChestList);
    RenderChestList(mFakeChestList);
}

void AdventureLevel::RenderExits()
{
    for(ExitPackage* exit = static_cast<ExitPackage*>(mExitList->PushIterator()); exit;
        exit = static_cast<ExitPackage*>(mExitList->AutoIterate()))
    {
        // Exits without a staircase image are invisible. Stairs use a fixed depth of -0.9, behind
        // the row depths, which start at -0.5.
        if(exit->rStaircaseImg)
            DrawAt(exit->rStaircaseImg, static_cast<float>(exit->mX), static_cast<float>(exit->mY), -0.9f);
    }
}

void AdventureLevel::RenderSwitches()
{
    for(DoorPackage* sw = static_cast<DoorPackage*>(mSwitchList->PushIterator()); sw;
        sw = static_cast<DoorPackage*>(mSwitchList->AutoIterate()))
    {
        // The open flag is the switch's up state.
        AmberBitmap* image = sw->mIsOpened ? sw->rOpenImage : sw->rClosedImage;
        if(!image) continue;
        const float x = static_cast<float>(sw->mX);
        const float y = static_cast<float>(sw->mY) - 16.0f;
        const float zLow = RowZ(sw->mY);
        const uint32_t texture = image->GetGLTextureHandle();
        // The upper half has a fixed depth of -0.4, which equals map row 1000, so it lies in front
        // of objects in the rows before that. The lower half sorts by its own row.
        AmberBitmap::DrawTexturedQuad(texture, x, y, x + 16.0f, y + 16.0f, 0.0f, 1.0f, 1.0f, 0.5f, -0.4f);
        AmberBitmap::DrawTexturedQuad(texture, x, y + 16.0f, x + 16.0f, y + 32.0f, 0.0f, 0.5f, 1.0f, 0.0f, zLow);
    }
}

void AdventureLevel::RenderSavePoints()
{
    const float t = TileLayer::cxSizePerTile;
    Global* global = Global::Shared();
    // Without the shared Global the tick stays 0, and a lit save point then stands still on image
    // B.
    const uint32_t tick = global ? global->mTickCounter : 0;
    for(SavePointPackage* save = static_cast<SavePointPackage*>(mSavePointList->PushIterator()); save;
        save = static_cast<SavePointPackage*>(mSavePointList->AutoIterate()))
    {
        AmberBitmap* image = save->rUnlitImg;
        // The lit images swap every 15 ticks: remainders 0 to 14 show B, 15 to 29 show A.
        if(save->mIsLit) image = (tick % 30 < 15) ? save->rLitImgB : save->rLitImgA;
        if(!image) continue;
        // Benches are shifted half a tile to the left of the object's place.
        const float x = static_cast<float>(save->mX) - (save->mIsBench ? t / 2.0f : 0.0f);
        DrawAt(image, x, static_cast<float>(save->mY), RowZ(save->mY));
    }
}

void AdventureLevel::RenderViewcones()
{
    if(mHideViewcones) return;
    const bool lighting = mLights.mIsActive != 0;
    const int program = ActiveProgram();
    // The shader switch is shared state, so it is raised around the cones and lowered after the
    // loop; otherwise later draws would be treated as cones too.
    if(lighting) ShaderUniform1i(program, 1, "uIsViewcone");
    if(mInterface.rWhitePixel) mInterface.rWhitePixel->Bind();
    const TwoDimensionReal camera = mCamera.mDimensions;
    ForEachActor([&](TilemapActor* actor) {
        const float reach = actor->GetViewDistance();
        const float x = actor->GetWorldX();
        const float y = actor->GetWorldY();
        // The camera rectangle is widened by the actor's own view distance, because an actor
        // standing off screen can still have a cone that reaches into view.
        if(x < camera.mLft - reach || x > camera.mRgt + reach || y < camera.mTop - reach || y > camera.mBot + reach)
            return;
        actor->RenderVisibilityCone(lighting, program);
    });
    if(lighting) ShaderUniform1i(program, 0, "uIsViewcone");
}

void AdventureLevel::RenderEntityUILayer()
{
    // Notices come after the actors' interface, so they are drawn later than all of it.
    ForEachActor([](TilemapActor* actor) { actor->RenderUI(); });
    for(ActorNotice* notice = static_cast<ActorNotice*>(mNotices->PushIterator()); notice;
        notice = static_cast<ActorNotice*>(mNotices->AutoIterate()))
        notice->Render();
}

void AdventureLevel::RenderPatrolNodes()
{
    // Texturing, colour and line width are global drawing state and are put back at the end, so
    // that the draws that follow are not affected.
    gfx::SetTexturing(false);
    QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
    gfx::SetLineWidth(3.0f);
    for(TwoDimensionReal* node = static_cast<TwoDimensionReal*>(mPatrolNodeList->PushIterator()); node;
        node = static_cast<TwoDimensionReal*>(mPatrolNodeList->AutoIterate()))
    {
        // The marker is a square 6 pixels wide around the node's centre, whatever the size of the
        // node.
        const float cx = (node->mLft + node->mRgt) / 2.0f;
        const float cy = (node->mTop + node->mBot) / 2.0f;
        gfx::Begin(gfx::Primitive::LineLoop);
        gfx::Vertex(cx - 3.0f, cy - 3.0f);
        gfx::Vertex(cx + 3.0f, cy - 3.0f);
        gfx::Vertex(cx + 3.0f, cy + 3.0f);
        gfx::Vertex(cx - 3.0f, cy + 3.0f);
        gfx::End();
    }
    gfx::SetLineWidth(1.0f);
    QuillmossColor::ClearMixer();
    gfx::SetTexturing(true);
}
