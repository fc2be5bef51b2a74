// Writes the seed corpus of the fuzz targets: small valid archives made by
// the engine's archive writer and table files made by the table writer.
#include "ArchiveBuilder.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/PortableLuaState.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

using namespace quilltest;

int main(int argc, char** argv)
{
    if(argc != 2) return 2;
    std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    std::string alf = root + "/fuzz_lump_archive";
    std::string tls = root + "/fuzz_portable_table";
    mkdir(alf.c_str(), 0755);
    mkdir(tls.c_str(), 0755);

    bool ok = WriteArchiveWithEngine(alf + "/empty.alf", {});
    ok = WriteArchiveWithEngine(alf + "/images.alf",
                                {{"Icon", TypeField("IMAGE") + std::string(24, '\1')},
                                 {"AMapInfo", TypeField("MAPINFO") + std::string(1, '\2')},
                                 {"Layer 00", TypeField("LAYERDATA") + "abcdef"}}) && ok;
    ok = WriteArchiveWithEngine(alf + "/scripts.alf",
                                {{"Main.lua", ScriptLump("x = 1")}, {"Sub/Other.lua", ScriptLump("y = 2")}}) && ok;

    // A table of every value kind, built node by node.
    PLSObject table;
    table.mIsRoot = true;
    table.SetIdentifierString("gzTextVar");
    table.BecomeTable();
    auto add = [](PLSObject& parent, PLSObject* child) { parent.mChildren->AddElementAsTail("X", child, &PLSObject::DeleteThis); };
    auto* number = new PLSObject();
    number->SetIdentifierNumeric(1);
    number->BecomeNumeric(2.5f);
    add(table, number);
    auto* text = new PLSObject();
    text->SetIdentifierString("name");
    text->BecomeString("value");
    add(table, text);
    auto* flag = new PLSObject();
    flag->SetIdentifierString("flag");
    flag->BecomeBoolean(true);
    add(table, flag);
    auto* inner = new PLSObject();
    inner->SetIdentifierString("inner");
    inner->BecomeTable();
    auto* leaf = new PLSObject();
    leaf->SetIdentifierNumeric(3);
    leaf->BecomeString("leaf");
    add(*inner, leaf);
    add(table, inner);
    AmberAutoBuffer buffer;
    table.RenderToBinary(&buffer);
    FILE* file = fopen((tls + "/table.tls").c_str(), "wb");
    if(!file) return 1;
    fwrite(buffer.GetRawData(), 1, buffer.GetCursor(), file);
    fclose(file);
    return ok ? 0 : 1;
}
