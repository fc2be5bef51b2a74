// A battle behind the text level's battle interface that is neither of its
// two kinds: what a battle link must not take for its own.
#pragma once

#include "Classes/World/TextLevel/TextLevelCombat.h"

namespace quilltest
{
class OtherTextBattle : public TextCombat
{
public:
    void Initialize() override {}
    void Finalize() override {}
    void Update() override {}
    void Render() override {}
    int GetCombatResolution() override { return 0; }
    int GetPlayerHP() override { return 0; }
};
}
