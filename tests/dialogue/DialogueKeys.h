// The control codes the dialogue tests press.
#pragma once

namespace dialoguetest
{
constexpr int kUp = 82, kDown = 81, kActivate = 29, kCancel = 27;
}
