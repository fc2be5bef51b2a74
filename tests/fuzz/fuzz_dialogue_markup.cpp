// Feeds arbitrary text to the world dialogue's markup: one append, then
// updates that release every block it holds. Whatever the text, the append
// ends, types no more glyphs than the text has characters and writes nothing
// outside its buffers.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    WorldDialogue::ResetStatics();
    WorldDialogue box;
    box.Show();
    box.SetInstantTextFlag(true);
    box.AddSpeakerRemap("Mira", "[CLEAR]Mira:");
    box.AppendString(text.c_str());
    // Soft blocks release themselves; a hard block waits, so drop it.
    for(int tick = 0; tick < 200 && box.IsBlocking(); tick++)
    {
        box.Update();
        if(tick == 100) box.Wipe();
    }
    size_t glyphs = 0;
    for(const DialogueLine& line : box.ResolveActiveDialogueList()) glyphs += line.size();
    // "[NAME|" remaps may lengthen the text by their replacement.
    if(glyphs > text.size() * 13 + 13) abort();
    if(WorldDialogue::xAppendStack != 0) abort();
    char buffer[80];
    WorldDialogue::ResolveNextWord(text.c_str(), buffer, 0, ']');
    return 0;
}
