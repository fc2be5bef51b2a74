// A path a script names resolves to an image only when the data library's
// entry there is one: anything else stored at that path (a level, a
// variable) reads as no image, never as a bitmap.
#include "LuaTestState.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Root/RootLevel.h"
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
TEST(ImageEntryType, AnEntryThatIsNoImageReadsAsNoImage)
{
    quilltest::LuaTestState lua;
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath("Root/Images/Test/Real");
    library->AddPath("Root/Images/Test/Level");
    auto* real = new AmberBitmap();
    ASSERT_TRUE(library->RegisterPointer("Root/Images/Test/Real/Image", real, &AmberBitmap::DeleteThis));
    ASSERT_TRUE(library->RegisterPointer("Root/Images/Test/Level/Image", new RootLevel(), &RootObject::DeleteThis));

    // Each reader takes the path and answers the image it now holds.
    struct Case
    {
        const char* mReader;
        std::function<AmberBitmap*(const char*)> mRead;
    };
    const Case cases[] = {
        {"an actor's named image",
         [](const char* path) {
             Actor actor;
             actor.RegisterImageS("Face", path);
             return actor.GetImageRef("Face");
         }},
        {"an actor's active image",
         [](const char* path) {
             Actor actor;
             actor.SetActiveImageDL(path);
             return actor.GetActiveImage();
         }},
        {"a text level's map layer",
         [](const char* path) {
             TextLevelPlayerMap map;
             map.RegisterPlayerMapLayer("Layer", 1, path);
             return map.GetLayer(0) ? map.GetLayer(0)->rImage : nullptr;
         }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mReader);
        EXPECT_EQ(c.mRead("Root/Images/Test/Real/Image"), real);
        EXPECT_EQ(c.mRead("Root/Images/Test/Level/Image"), nullptr);
        EXPECT_EQ(c.mRead("Root/Images/Test/Missing/Image"), nullptr);
    }
}
}
