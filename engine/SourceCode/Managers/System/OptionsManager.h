// Typed engine options and the configuration scripts that own them, and the
// console command list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberLinkedList;

using ConsoleCommandFunc = void (*)(const char* line);

// Option value types.
constexpr int32_t OPTION_TYPE_NONE = 0;
constexpr int32_t OPTION_TYPE_BOOL = 1;
constexpr int32_t OPTION_TYPE_INT = 2;
constexpr int32_t OPTION_TYPE_FLOAT = 3;
constexpr int32_t OPTION_TYPE_STRING = 4;

// Longest owning-script name kept by an option; longer names are cut.
constexpr int cxOptionFileNameLength = 80;

// One option. The value points at a 1-byte bool, a 32-bit int, a 32-bit
// float, or is itself an owned NUL-terminated text.
struct OptionPack
{
    uint8_t mChanged = 0;
    uint8_t mDefinedByScript = 0;
    uint8_t mNeverWrite = 0;
    void* rValue = nullptr;
    int32_t mType = OPTION_TYPE_NONE;
    char mFileName[cxOptionFileNameLength + 1] = {};
    uint8_t mOwnsValue = 0; // the value was allocated for this option (script-defined options)

    void Initialize();
};

class OptionsManager
{
public:
    OptionsManager();
    ~OptionsManager();
    OptionsManager(const OptionsManager&) = delete;
    OptionsManager& operator=(const OptionsManager&) = delete;
    static OptionsManager* Fetch();

    // Boot and shut-down.
    void SetupOptionList();
    void RunConfigFiles();
    void ClearUpdateFlags();
    void PostProcess();
    void PrintReport();
    void WriteConfigFiles();
    void WriteLoadFile(const char* path);

    // Registration.
    OptionPack* AddOption(const char* name, void* storage, int type, const char* owningScript);
    void RemOption(const char* name);
    void RegisterConfigPath(const char* path);
    int GetConfigPathCount() const;

    // Typed access; names are case-sensitive. Unknown or mistyped names answer
    // false, -700, -700.0 or null and set the error flag.
    bool GetErrorFlag();
    OptionPack* GetOption(const char* name);
    int GetOptionType(const char* name);
    bool GetOptionB(const char* name);
    int GetOptionI(const char* name);
    float GetOptionF(const char* name);
    const char* GetOptionS(const char* name);
    void SetOptionB(const char* name, bool value);
    void SetOptionI(const char* name, int value);
    void SetOptionF(const char* name, float value);
    void SetOptionS(const char* name, const char* text);

    // Members kept for completeness; nothing in the engine calls them.
    bool GetDebugFlag(const char* name);
    float GetDebugVar(int slot);
    void SetDebugVar(int slot, float value);
    int GetOrbitCode() { return -1; }

    // Console commands by word (compared without case).
    static void RegisterCommand(const char* name, ConsoleCommandFunc handler);
    static ConsoleCommandFunc GetCommand(const char* name);
    static void ExecuteCommand(const char* line);

    // The player's choice to see flashing images (screen rolls, inverted
    // colours, overlays); the visual-novel settings panel writes it.
    static inline bool xAllowFlashingImages = true;
    static bool xIsDefiningOption;
    static bool xErrorFlag;
    static AmberLinkedList* xConsoleCommandList;
    static unsigned char xAutoLaunch3DMode;

    static void HookToLuaState(lua_State* L);

private:
    OptionPack* FindTyped(const char* name, int type);
    // The number option of that type, else (the error flag raised) of the
    // other number type, whose value the caller converts; null for neither.
    OptionPack* FindNumber(const char* name, int type);
    void RunConfigFile(const std::string& path);
    bool IsBrokenConfigPath(const std::string& path) const;

    bool mErrorFlag = false;
    AmberLinkedList* mOptionList;
    AmberLinkedList* mDebugFlagList;
    float mDebugVars[10] = {0.0f, 0.0f, 1.25f, 90.0f, 25.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    AmberLinkedList* mConfigPathList;
    // Configuration scripts that failed at boot and were kept aside: the next
    // write puts the options' values in their place, changed or not.
    std::vector<std::string> mBrokenConfigPaths;

    // Storage of the engine options that live in the manager.
    uint8_t mFullscreen = 0;
    uint8_t mMemoryMode = 0;
    int32_t mStartWinX = 0;
    int32_t mStartWinY = 0;
    int32_t mWinSizeX = 800;
    int32_t mWinSizeY = 600;
    int32_t mMusicVolume = 75;
    int32_t mSoundVolume = 100;
    uint8_t mForcePowerOfTwo = 0;
    uint8_t mBlockDepthBuffer = 0;
    uint8_t mBlockStencilBuffer = 0;
    int32_t mAccelVisual = 1;
    int32_t mOpenGLMajor = 4;
    int32_t mOpenGLMinor = 5;
    uint8_t mNoAudioSuppression = 0;
    uint8_t mUseRAMLoading = 0;
    // Kept here until the display manager carries its low-definition flag.
};
