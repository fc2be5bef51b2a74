// The skeleton reader: bones, slots, the skin and the animations from our
// JSON format, over nlohmann-json. Every value is checked for its type and
// range; a bad file gives a reason and no data.
#include "Skeleton.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace skel
{
namespace
{
// Kept in the file's order: the first animation is the first one written.
using Json = nlohmann::ordered_json;

// Bounds on what one file may declare.
constexpr size_t kMostBones = 1024;
constexpr size_t kMostSlots = 1024;
// A bound per list, counted in points: number lists may hold twice as many entries and triangle
// lists three times as many.
constexpr size_t kMostPoints = 65536;
// Counts the keys of one timeline, not of a whole animation.
constexpr size_t kMostKeys = 65536;
constexpr size_t kMostInfluences = 16;
// In seconds. The messages for bones, slots, influences and key times spell their limits out as
// text, so a changed constant needs its message changed too.
constexpr float kLongestTime = 3600.0f;

// Fills the data in place while it reads. After a failure mError holds the reason and the data is
// left half filled, so the caller has to discard it, as Parse does.
class Reader
{
public:
    Reader(SkeletonData& data, const Atlas& atlas, std::string& error) : mData(data), mAtlas(atlas), mError(error) {}

    bool Read(const Json& root)
    {
        if(!root.is_object()) return Fail("the file is not a JSON object");
        // The order matters because later parts name things from earlier ones: slots name bones,
        // the skin names slots and bones, and animations name bones, slots and attachments. The
        // chain stops at the first failure, so its reason is the one reported.
        return ReadBones(root) && ReadSlots(root) && ReadSkin(root) && CheckShownAttachments() && ReadAnimations(root);
    }

    // Slots are read before the skin, so the attachment a slot shows in the setup can't be checked
    // until the skin is there.
    bool CheckShownAttachments()
    {
        for(const SlotSetup& slot : mData.slots)
            if(!slot.attachment.empty() && !mData.FindAttachment(mData.FindSlot(slot.name), slot.attachment))
                return Fail("slot \"" + slot.name + "\" shows \"" + slot.attachment + "\", which its skin lacks");
        return true;
    }

private:
    SkeletonData& mData;
    const Atlas& mAtlas;
    std::string& mError;

    // Returns false in every case, so a check can store its reason and leave in one statement.
    bool Fail(const std::string& why)
    {
        mError = why;
        return false;
    }

    // A number member, or the fallback when absent; false when present but
    // not a finite number.
    bool Number(const Json& object, const char* key, float& out, float fallback, const std::string& where)
    {
        auto it = object.find(key);
        if(it == object.end())
        {
            out = fallback;
            return true;
        }
        // Unlike in Text, a null is not taken as absent here: it fails as something that isn't a
        // number.
        if(!it->is_number()) return Fail(where + ": \"" + key + "\" is not a number");
        double value = it->get<double>();
        // The range is checked on the double, before narrowing, so a value such as 1e300 is
        // refused here and doesn't reach the cast to float.
        if(!std::isfinite(value) || std::fabs(value) > 1.0e9) return Fail(where + ": \"" + key + "\" is out of range");
        out = static_cast<float>(value);
        return true;
    }

    bool Text(const Json& object, const char* key, std::string& out, const std::string& where, bool required)
    {
        auto it = object.find(key);
        // An absent member and a null count as the same and leave the text empty, which callers
        // take as "none" or as the default.
        if(it == object.end() || it->is_null())
        {
            out.clear();
            return required ? Fail(where + ": \"" + key + "\" is missing") : true;
        }
        if(!it->is_string()) return Fail(where + ": \"" + key + "\" is not a text");
        out = it->get<std::string>();
        // A required text must also have content, because an empty name stands for "none"
        // elsewhere, such as for a bone's parent.
        if(required && out.empty()) return Fail(where + ": \"" + key + "\" is empty");
        return true;
    }

    bool ReadBones(const Json& root)
    {
        auto it = root.find("bones");
        if(it == root.end() || !it->is_array() || it->empty())
            return Fail("\"bones\" must be a list of at least one bone");
        // Checked before the loop. Each bone's name is searched for among those already read, so
        // the work grows with the square of the count.
        if(it->size() > kMostBones) return Fail("more than 1024 bones");
        for(const Json& entry : *it)
        {
            // Until the name is read the bone's index is the one way to point at it in a message.
            const std::string where = "bone " + std::to_string(mData.bones.size());
            if(!entry.is_object()) return Fail(where + " is not an object");
            BoneSetup bone;
            std::string parent;
            if(!Text(entry, "name", bone.name, where, true) || !Text(entry, "parent", parent, where, false))
                return false;
            // Slots, the skin and animations refer to bones by name, and FindBone returns the
            // first match, so a second bone of that name could not be reached.
            if(mData.FindBone(bone.name) >= 0) return Fail("two bones are named \"" + bone.name + "\"");
            if(!parent.empty())
            {
                // The bone itself isn't in the list yet, so the search sees earlier bones alone.
                // That keeps a parent's index below its child's, which ComputeWorld needs, and
                // rules out cycles and a bone being its own parent.
                bone.parent = mData.FindBone(parent);
                if(bone.parent < 0)
                    return Fail("bone \"" + bone.name + "\": parent \"" + parent + "\" is not an earlier bone");
            }
            else if(!mData.bones.empty())
            {
                // There is one root, and it is bone 0.
                return Fail("bone \"" + bone.name + "\" has no parent; only the first bone may be a root");
            }
            const std::string at = "bone \"" + bone.name + "\"";
            if(!Number(entry, "x", bone.x, 0, at) || !Number(entry, "y", bone.y, 0, at) ||
               !Number(entry, "rotation", bone.rotation, 0, at) || !Number(entry, "scaleX", bone.scaleX, 1, at) ||
               !Number(entry, "scaleY", bone.scaleY, 1, at) || !Number(entry, "shearX", bone.shearX, 0, at) ||
               !Number(entry, "shearY", bone.shearY, 0, at))
                return false;
            mData.bones.push_back(bone);
        }
        return true;
    }

    bool ReadSlots(const Json& root)
    {
        auto it = root.find("slots");
        // A skeleton without slots is valid. The skin list stays empty then, which still matches
        // the slot count of zero.
        if(it == root.end()) return true;
        if(!it->is_array()) return Fail("\"slots\" is not a list");
        if(it->size() > kMostSlots) return Fail("more than 1024 slots");
        for(const Json& entry : *it)
        {
            const std::string where = "slot " + std::to_string(mData.slots.size());
            if(!entry.is_object()) return Fail(where + " is not an object");
            SlotSetup slot;
            std::string bone, blend;
            if(!Text(entry, "name", slot.name, where, true) || !Text(entry, "bone", bone, where, true) ||
               !Text(entry, "attachment", slot.attachment, where, false) || !Text(entry, "blend", blend, where, false))
                return false;
            if(mData.FindSlot(slot.name) >= 0) return Fail("two slots are named \"" + slot.name + "\"");
            // The index is stored unchecked by later users: WorldVertices looks up the slot's bone
            // directly, so an unknown name has to fail here.
            slot.bone = mData.FindBone(bone);
            if(slot.bone < 0) return Fail("slot \"" + slot.name + "\": no bone \"" + bone + "\"");
            if(blend.empty() || blend == "normal") slot.blend = Blend::Normal;
            else if(blend == "additive") slot.blend = Blend::Additive;
            else if(blend == "multiply") slot.blend = Blend::Multiply;
            else if(blend == "screen") slot.blend = Blend::Screen;
            else return Fail("slot \"" + slot.name + "\": unknown blend \"" + blend + "\"");
            mData.slots.push_back(slot);
        }
        // One map per slot, even where the skin says nothing about it. ReadSkin indexes this list
        // by slot without a check of its own, so it must be sized before the skin is read.
        mData.skin.resize(mData.slots.size());
        return true;
    }

    // The list is mandatory here, with no fallback; a caller that treats it as optional has to
    // test for the member first. The length limit is twice the point limit because the lists hold
    // pairs.
    bool FloatList(const Json& object, const char* key, std::vector<float>& out, const std::string& where)
    {
        auto it = object.find(key);
        if(it == object.end() || !it->is_array()) return Fail(where + ": \"" + key + "\" must be a list of numbers");
        if(it->size() > kMostPoints * 2) return Fail(where + ": \"" + key + "\" is too long");
        out.clear();
        out.reserve(it->size());
        for(const Json& value : *it)
        {
            if(!value.is_number()) return Fail(where + ": \"" + key + "\" holds a value that is not a number");
            double v = value.get<double>();
            if(!std::isfinite(v) || std::fabs(v) > 1.0e9)
                return Fail(where + ": \"" + key + "\" holds a value out of range");
            out.push_back(static_cast<float>(v));
        }
        return true;
    }

    bool ReadRegion(const Json& entry, Attachment& attachment, const std::string& where)
    {
        // The region must be set before this call, since its untrimmed size serves as the default
        // width and height.
        if(!Number(entry, "x", attachment.x, 0, where) || !Number(entry, "y", attachment.y, 0, where) ||
           !Number(entry, "rotation", attachment.rotation, 0, where) ||
           !Number(entry, "scaleX", attachment.scaleX, 1, where) ||
           !Number(entry, "scaleY", attachment.scaleY, 1, where) ||
           !Number(entry, "width", attachment.width, static_cast<float>(attachment.region->fullWidth), where) ||
           !Number(entry, "height", attachment.height, static_cast<float>(attachment.region->fullHeight), where))
            return false;
        const AtlasRegion& region = *attachment.region;
        // The packed part of the full image, centred on the attachment's place.
        const float perPixelX = attachment.width / region.fullWidth * attachment.scaleX;
        const float perPixelY = attachment.height / region.fullHeight * attachment.scaleY;
        // The trimmed margin shifts the corner inwards. With a width of 200 for a 100 pixel image
        // at scale 1, a pixel is 2 units: a left trim of 10 puts left at -100 + 20 = -80, and a
        // packed width of 60 puts right at 40.
        const float left = -attachment.width * 0.5f * attachment.scaleX + region.trimLeft * perPixelX;
        const float bottom = -attachment.height * 0.5f * attachment.scaleY + region.trimBottom * perPixelY;
        const float right = left + region.width * perPixelX;
        const float top = bottom + region.height * perPixelY;
        const float local[8] = {left, bottom, left, top, right, top, right, bottom};
        // The scale is already in the local corners, so what remains is to turn them about the
        // attachment's centre and then move them to its place. Storing the result in bone space
        // leaves just the bone's transform to WorldVertices.
        const float radians = attachment.rotation * 3.14159265358979f / 180.0f;
        const float cosine = std::cos(radians), sine = std::sin(radians);
        for(int i = 0; i < 4; i++)
        {
            const float lx = local[i * 2], ly = local[i * 2 + 1];
            // With rotation 90 and the attachment at (5, 0), a local corner at (10, 0) ends up at
            // (5, 10).
            attachment.corners[i * 2] = attachment.x + lx * cosine - ly * sine;
            attachment.corners[i * 2 + 1] = attachment.y + lx * sine + ly * cosine;
        }
        // Bottom-left, top-left, top-right, bottom-right of the image.
        const float imageCorners[8] = {0, 1, 0, 0, 1, 0, 1, 1};
        // The corners are listed in the same order as the positions above, so pair i of the
        // coordinates belongs to corner i. The vertical coordinate counts downwards, which is why
        // bottom-left is (0, 1).
        attachment.uvs.resize(8);
        for(int i = 0; i < 4; i++)
            region.ImageToPage(imageCorners[i * 2], imageCorners[i * 2 + 1], attachment.uvs[i * 2],
                               attachment.uvs[i * 2 + 1]);
        return true;
    }

    // The number of texture coordinates decides how many points the mesh has; triangles, vertices
    // and weights are then checked against that count.
    bool ReadMesh(const Json& entry, Attachment& attachment, const std::string& where)
    {
        std::vector<float> imageUVs;
        if(!FloatList(entry, "uvs", imageUVs, where)) return false;
        if(imageUVs.empty() || imageUVs.size() % 2) return Fail(where + ": \"uvs\" must hold pairs");
        const size_t points = imageUVs.size() / 2;
        // The file gives coordinates within the image; what is stored are coordinates on the atlas
        // page, so drawing needs no further lookup of the region.
        attachment.uvs.resize(imageUVs.size());
        for(size_t i = 0; i < points; i++)
            attachment.region->ImageToPage(imageUVs[i * 2], imageUVs[i * 2 + 1], attachment.uvs[i * 2],
                                           attachment.uvs[i * 2 + 1]);

        auto triangles = entry.find("triangles");
        if(triangles == entry.end() || !triangles->is_array() || triangles->empty() || triangles->size() % 3)
            return Fail(where + ": \"triangles\" must be a list of point indices, three per triangle");
        if(triangles->size() > kMostPoints * 3) return Fail(where + ": \"triangles\" is too long");
        for(const Json& index : *triangles)
        {
            // The unsigned test turns away negative numbers and fractions before the value is
            // fetched, and the comparison is made in 64 bits, before narrowing. In a mesh of 4
            // points, 3 is the highest index accepted.
            if(!index.is_number_unsigned() || index.get<uint64_t>() >= points)
                return Fail(where + ": a triangle names a point the mesh does not have");
            attachment.triangles.push_back(static_cast<unsigned>(index.get<uint64_t>()));
        }

        const bool plain = entry.contains("vertices");
        const bool weighted = entry.contains("weights");
        // The flags are equal when both members are present or both are missing, and either case
        // leaves the form of the mesh unclear.
        if(plain == weighted) return Fail(where + ": a mesh needs either \"vertices\" or \"weights\"");
        if(plain)
        {
            if(!FloatList(entry, "vertices", attachment.points, where)) return false;
            // WorldVertices loops over the point count taken from the texture coordinates and
            // reads the vertices without a check, so the lengths must agree.
            if(attachment.points.size() != points * 2)
                return Fail(where + ": \"vertices\" and \"uvs\" differ in length");
            return true;
        }
        // The member is known to exist here: exactly one of the two is present and the plain form
        // has returned. Looking up a missing key in a const object this way would be undefined.
        const Json& weights = entry["weights"];
        if(!weights.is_array() || weights.size() != points)
            return Fail(where + ": \"weights\" must hold one list of influences per point");
        for(const Json& point : weights)
        {
            // An empty list would leave the point at the world origin, since its position is a sum
            // over the influences.
            if(!point.is_array() || point.empty() || point.size() > kMostInfluences)
                return Fail(where + ": each point needs 1 to 16 influences");
            std::vector<Attachment::Influence> influences;
            for(const Json& influence : point)
            {
                if(!influence.is_object()) return Fail(where + ": an influence is not an object");
                std::string bone;
                Attachment::Influence one{};
                // The weight defaults to 1, so a point bound to a single bone can leave it out.
                if(!Text(influence, "bone", bone, where, true) || !Number(influence, "x", one.x, 0, where) ||
                   !Number(influence, "y", one.y, 0, where) || !Number(influence, "weight", one.weight, 1, where))
                    return false;
                // Names become indices once, at loading. WorldVertices uses the index directly,
                // without a check or a search.
                one.bone = mData.FindBone(bone);
                if(one.bone < 0) return Fail(where + ": an influence names no bone \"" + bone + "\"");
                influences.push_back(one);
            }
            attachment.weights.push_back(std::move(influences));
        }
        return true;
    }

    bool ReadSkin(const Json& root)
    {
        auto it = root.find("skin");
        if(it == root.end()) return true;
        if(!it->is_object()) return Fail("\"skin\" is not an object");
        for(auto slotEntry = it->begin(); slotEntry != it->end(); ++slotEntry)
        {
            // The skin may list slots in an order of its own, because they are found by name;
            // slots it leaves out keep an empty map.
            const int slot = mData.FindSlot(slotEntry.key());
            if(slot < 0) return Fail("the skin names no slot \"" + slotEntry.key() + "\"");
            if(!slotEntry->is_object()) return Fail("the skin's slot \"" + slotEntry.key() + "\" is not an object");
            for(auto entry = slotEntry->begin(); entry != slotEntry->end(); ++entry)
            {
                const std::string where = "attachment \"" + entry.key() + "\" of slot \"" + slotEntry.key() + "\"";
                if(!entry->is_object()) return Fail(where + " is not an object");
                Attachment attachment;
                attachment.name = entry.key();
                std::string type, image;
                if(!Text(*entry, "type", type, where, false) || !Text(*entry, "image", image, where, false))
                    return false;
                // Without an image of its own the attachment uses the region of the same name.
                // Giving one lets several attachments share a region.
                if(image.empty()) image = attachment.name;
                // This pointer is kept in the attachment, so the atlas must outlive the skeleton
                // data. It is set before the type is looked at because both readers below use it.
                attachment.region = mAtlas.FindRegion(image);
                if(!attachment.region) return Fail(where + ": the atlas has no region \"" + image + "\"");
                if(type.empty() || type == "region")
                {
                    attachment.kind = AttachmentKind::Region;
                    if(!ReadRegion(*entry, attachment, where)) return false;
                }
                else if(type == "mesh")
                {
                    attachment.kind = AttachmentKind::Mesh;
                    if(!ReadMesh(*entry, attachment, where)) return false;
                }
                else
                {
                    return Fail(where + ": unknown type \"" + type + "\"");
                }
                // std::move is just a cast, so the name is still intact when it serves as the key;
                // the contents move during the assignment. Elements of a std::map stay at their
                // address when others are added, which suits the pointers that slots hold to them.
                mData.skin[slot][attachment.name] = std::move(attachment);
            }
        }
        return true;
    }

    bool ReadCurve(const Json& key, Curve& curve, const std::string& where)
    {
        auto it = key.find("curve");
        // The curve is left as it came, and a fresh Key starts out linear.
        if(it == key.end() || (it->is_string() && it->get<std::string>() == "linear")) return true;
        if(it->is_string() && it->get<std::string>() == "stepped")
        {
            curve.kind = Curve::Stepped;
            return true;
        }
        // The four numbers are two handles in the order time 1, value 1, time 2, value 2.
        if(it->is_array() && it->size() == 4)
        {
            float v[4];
            for(int i = 0; i < 4; i++)
            {
                if(!(*it)[i].is_number()) return Fail(where + ": a bezier curve needs four numbers");
                v[i] = static_cast<float>((*it)[i].get<double>());
                if(!std::isfinite(v[i]) || std::fabs(v[i]) > 1.0e6f)
                    return Fail(where + ": a curve value is out of range");
            }
            // Ease searches by halving and needs time to rise with the curve's parameter, which
            // time handles within 0..1 ensure. The value handles are free: 0.5, 1.5, 0.5, 1 is
            // accepted and overshoots, while 1.2 as a time handle is not.
            if(v[0] < 0 || v[0] > 1 || v[2] < 0 || v[2] > 1)
                return Fail(where + ": a bezier curve's time handles must lie from 0 to 1");
            curve.kind = Curve::Bezier;
            curve.cx1 = v[0];
            curve.cy1 = v[1];
            curve.cx2 = v[2];
            curve.cy2 = v[3];
            return true;
        }
        return Fail(where + ": \"curve\" must be \"linear\", \"stepped\" or four numbers");
    }

    // An absent time reads as 0, so the first key may leave it out, while a later key without one
    // fails if the key before it lies after 0.
    bool KeyTime(const Json& key, float& time, float previous, const std::string& where)
    {
        if(!key.is_object()) return Fail(where + ": a key is not an object");
        if(!Number(key, "time", time, 0, where)) return false;
        if(time < 0 || time > kLongestTime) return Fail(where + ": a key's time is outside 0 to 3600 s");
        // Equal times pass, which allows a jump between two keys. Sample's search needs the
        // ascending order.
        if(time < previous) return Fail(where + ": keys are not in time order");
        return true;
    }

    // The caller sets the track's kind first, since it decides which members a key has. An empty
    // list is refused because Sample reads the first and last key without a check.
    bool ReadBoneTrack(const Json& keys, BoneTrack& track, const std::string& where, float& duration)
    {
        if(!keys.is_array() || keys.empty()) return Fail(where + " must be a list of keys");
        if(keys.size() > kMostKeys) return Fail(where + " has too many keys");
        float previous = 0;
        const bool rotate = track.kind == BoneTrack::Rotate;
        // The value that leaves the setup unchanged: 1 for a scale, which multiplies, and 0 for an
        // offset, which is added. A scale key with just x = 2 therefore leaves the y scale at its
        // setup value.
        const float rest = track.kind == BoneTrack::Scale ? 1.0f : 0.0f;
        for(const Json& entry : keys)
        {
            Key key;
            if(!KeyTime(entry, key.time, previous, where)) return false;
            previous = key.time;
            if(rotate)
            {
                if(!Number(entry, "angle", key.a, 0, where)) return false;
            }
            else if(!Number(entry, "x", key.a, rest, where) || !Number(entry, "y", key.b, rest, where))
            {
                return false;
            }
            if(!ReadCurve(entry, key.curve, where)) return false;
            track.keys.push_back(key);
        }
        // The keys ascend, so the last time read is the track's end. The duration is shared by the
        // animation's tracks and ends up as the longest: ends at 1.2 s and 0.8 s give 1.2.
        duration = std::max(duration, previous);
        return true;
    }

    bool ReadAnimations(const Json& root)
    {
        auto it = root.find("animations");
        if(it == root.end()) return true;
        if(!it->is_object()) return Fail("\"animations\" is not an object");
        // An empty object is a valid animation with no tracks and a duration of 0, for which
        // playback samples time 0.
        for(auto entry = it->begin(); entry != it->end(); ++entry)
        {
            Animation animation;
            animation.name = entry.key();
            const std::string where = "animation \"" + animation.name + "\"";
            if(!entry->is_object()) return Fail(where + " is not an object");
            for(auto part = entry->begin(); part != entry->end(); ++part)
            {
                if(part.key() == "bones")
                {
                    if(!ReadBoneTracks(*part, animation, where)) return false;
                }
                else if(part.key() == "slots")
                {
                    if(!ReadSlotTracks(*part, animation, where)) return false;
                }
                else
                {
                    // A part that isn't known is an error here, whereas extra members of a bone or
                    // slot entry are passed over.
                    return Fail(where + ": unknown part \"" + part.key() + "\"");
                }
            }
            // The list can move its elements while it grows, so pointers to animations may be
            // taken once reading is done, not before.
            mData.animations.push_back(std::move(animation));
        }
        return true;
    }

    bool ReadBoneTracks(const Json& bones, Animation& animation, const std::string& where)
    {
        if(!bones.is_object()) return Fail(where + ": \"bones\" is not an object");
        for(auto bone = bones.begin(); bone != bones.end(); ++bone)
        {
            const int index = mData.FindBone(bone.key());
            if(index < 0) return Fail(where + " names no bone \"" + bone.key() + "\"");
            if(!bone->is_object()) return Fail(where + ": bone \"" + bone.key() + "\" is not an object");
            for(auto timeline = bone->begin(); timeline != bone->end(); ++timeline)
            {
                // Each timeline becomes a track of its own, so a bone that is both turned and
                // moved has two tracks with separate key times.
                BoneTrack track;
                track.bone = index;
                if(timeline.key() == "rotate") track.kind = BoneTrack::Rotate;
                else if(timeline.key() == "translate") track.kind = BoneTrack::Translate;
                else if(timeline.key() == "scale") track.kind = BoneTrack::Scale;
                else
                    return Fail(where + ": bone \"" + bone.key() + "\" has an unknown timeline \"" + timeline.key() +
                                "\"");
                const std::string at = where + ", bone \"" + bone.key() + "\" " + timeline.key();
                // The animation's duration goes in by reference and is raised if this track ends
                // later.
                if(!ReadBoneTrack(*timeline, track, at, animation.duration)) return false;
                animation.boneTracks.push_back(std::move(track));
            }
        }
        return true;
    }

    bool ReadSlotTracks(const Json& slots, Animation& animation, const std::string& where)
    {
        if(!slots.is_object()) return Fail(where + ": \"slots\" is not an object");
        for(auto slot = slots.begin(); slot != slots.end(); ++slot)
        {
            const int index = mData.FindSlot(slot.key());
            if(index < 0) return Fail(where + " names no slot \"" + slot.key() + "\"");
            if(!slot->is_object()) return Fail(where + ": slot \"" + slot.key() + "\" is not an object");
            for(auto timeline = slot->begin(); timeline != slot->end(); ++timeline)
            {
                const std::string at = where + ", slot \"" + slot.key() + "\" " + timeline.key();
                if(timeline.key() != "attachment")
                    return Fail(where + ": slot \"" + slot.key() + "\" has an unknown timeline \"" + timeline.key() +
                                "\"");
                // Pose starts from the first attachment key without looking whether there is one,
                // so an empty list must not get through.
                if(!timeline->is_array() || timeline->empty()) return Fail(at + " must be a list of keys");
                if(timeline->size() > kMostKeys) return Fail(at + " has too many keys");
                SlotTrack track;
                track.slot = index;
                float previous = 0;
                for(const Json& entry : *timeline)
                {
                    AttachmentKey key;
                    if(!KeyTime(entry, key.time, previous, at) || !Text(entry, "name", key.name, at, false))
                        return false;
                    previous = key.time;
                    // Checked against this slot's own attachments, as ShowAttachment would turn an
                    // unknown name into an empty slot without a word. An empty name is fine and
                    // hides the attachment.
                    if(!key.name.empty() && !mData.FindAttachment(index, key.name))
                        return Fail(at + ": the skin has no \"" + key.name + "\" for this slot");
                    track.keys.push_back(key);
                }
                // Attachment keys count towards the length too, so an animation with a last swap
                // at 2 s lasts at least 2 s.
                animation.duration = std::max(animation.duration, previous);
                animation.slotTracks.push_back(std::move(track));
            }
        }
        return true;
    }
};
}

size_t Attachment::WorldFloats() const
{
    if(kind == AttachmentKind::Region) return 8;
    // A mesh has two texture coordinates and two world coordinates per point, so the counts are
    // equal: 5 points need 10 floats. This holds for plain and weighted meshes alike.
    return uvs.size();
}

// A linear search that returns the index, or -1 when no bone has the name. While the file is read
// it sees the bones added so far.
int SkeletonData::FindBone(const std::string& name) const
{
    for(size_t i = 0; i < bones.size(); i++)
        if(bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index found also fits the skin and the slots of a Skeleton, which are sized from this list.
int SkeletonData::FindSlot(const std::string& name) const
{
    for(size_t i = 0; i < slots.size(); i++)
        if(slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the list, and the mix table and the playback keep such pointers, so the
// list must stay unchanged after loading.
const Animation* SkeletonData::FindAnimation(const std::string& name) const
{
    for(const Animation& animation : animations)
        if(animation.name == name) return &animation;
    return nullptr;
}

const Attachment* SkeletonData::FindAttachment(int slot, const std::string& name) const
{
    // Tested against the skin rather than the slots, because the skin is what gets indexed here.
    if(slot < 0 || static_cast<size_t>(slot) >= skin.size()) return nullptr;
    auto it = skin[slot].find(name);
    return it == skin[slot].end() ? nullptr : &it->second;
}

std::unique_ptr<SkeletonData> SkeletonData::Parse(const std::string& json, const Atlas& atlas, std::string& error)
{
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // tested next.
    Json root = Json::parse(json, nullptr, false);
    if(root.is_discarded())
    {
        error = "not valid JSON";
        return nullptr;
    }
    // Owned from the start, so the half-filled data is freed when the reader fails.
    std::unique_ptr<SkeletonData> data(new SkeletonData());
    Reader reader(*data, atlas, error);
    if(!reader.Read(root)) return nullptr;
    return data;
}

std::unique_ptr<SkeletonData> SkeletonData::Load(const std::string& path, const Atlas& atlas, std::string& error)
{
    std::string text;
    if(!ReadWholeFile(path, text, error)) return nullptr;
    std::unique_ptr<SkeletonData> data = Parse(text, atlas, error);
    // Parse knows nothing of the path, so it is put in front of the reason here. A failure to read
    // the file has returned above with the reason as ReadWholeFile gave it.
    if(!data) error = path + ": " + error;
    return data;
}
}
