// Writes the seed corpus of the inventory-section fuzz target: sections made
// by the inventory's own writer, with and without items and socketed gems,
// and one in the older layout without the detail block.
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace
{
bool Save(const std::string& folder, const char* name, AmberAutoBuffer& buffer, size_t cut = 0)
{
    const std::string path = folder + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    const size_t length = buffer.GetCursor() - cut;
    fwrite(buffer.GetRawData(), 1, length, file);
    fclose(file);
    return true;
}

AdventureItem* Item(const char* name, bool stackable, int stack, int gemSlots)
{
    AdventureItem* item = new AdventureItem();
    item->SetName(name);
    item->SetStackable(stackable);
    item->SetStackSize(stack);
    item->SetGemCap(gemSlots);
    return item;
}
}

int main(int argc, char** argv)
{
    if(argc < 2) return 1;
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    bool ok = true;
    {
        AdventureInventory empty;
        AmberAutoBuffer buffer;
        empty.WriteToBuffer(&buffer);
        ok &= Save(folder, "empty.bin", buffer);
    }
    for(bool oneByte : {false, true})
    {
        AdventureInventory inventory;
        inventory.SetPlatina(4321);
        inventory.SetCraftingMaterial(5, 70000);
        inventory.SetCatalystCount(2, 9);
        inventory.SetDoctorBagCharges(40);
        inventory.RegisterItem(Item("Potion", true, 3, 0));
        AdventureItem* sword = Item("Bronze Sword", false, 1, 2);
        inventory.RegisterItem(sword);
        sword->PlaceGemInSlot(1, Item("Ruby", false, 1, 0));
        inventory.RegisterItem(Item("Rope", false, 1, 0));
        AmberAutoBuffer buffer;
        buffer.Set8BitsForStringLengths(oneByte);
        inventory.WriteToBuffer(&buffer);
        ok &= Save(folder, oneByte ? "items_v100.bin" : "items_v101.bin", buffer);
    }
    {
        // The older layout: the body up to the gem links.
        AdventureInventory inventory;
        inventory.RegisterItem(Item("Rope", false, 1, 0));
        AmberAutoBuffer buffer;
        inventory.WriteToBuffer(&buffer);
        const size_t detail = 10 + 4 + 4 + 6 * 4 * 2 + 12 + 4 + 4; // tag, version, length and body
        ok &= Save(folder, "legacy.bin", buffer, detail);
    }
    return ok ? 0 : 1;
}
