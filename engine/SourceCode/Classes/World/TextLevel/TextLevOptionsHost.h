// What the text level's options screen reads from and writes to the level
// that owns it.
#pragma once

class TextLevOptionsHost
{
public:
    virtual ~TextLevOptionsHost() = default;
    virtual bool IsDarkTheme() const = 0;
    virtual void SetDarkMode(bool dark) = 0;
    virtual bool IsLargeTextMode() const = 0;
    virtual void SetLargeText(bool large) = 0;
};
