// A room level that keeps the lines its console is given, for the room tests
// that read what actors, items and chests report.
#pragma once

#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "CoreClasses/Colors/QuillmossColor.h"

#include <string>
#include <vector>

namespace quilltest
{
class ConsoleLevel : public BrackenholdLevel
{
public:
    void AppendToConsole(const char* text, float, const QuillmossColor&) override { mLines.emplace_back(text); }
    std::vector<std::string> mLines;
};
} // namespace quilltest
