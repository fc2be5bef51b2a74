/*
 * Checks that connection attempts, packet building and the Steam_ script functions have bounded,
 * harmless results. A connection attempt leaves an entry that lasts until the next Update(), so
 * the order of calls matters in the first test. Script calls with bad arguments must print a
 * message without stopping the script.
 */
#include "Global/Global.h"
#include "LuaTestState.h"
#include "Managers/External/NetworkManager.h"
#include "Managers/External/SteamManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(NetworkManager, SocketsNeverOpenAndAreDroppedOnTheNextUpdate)
{
    NetworkManager network;
    network.Update(); // nothing to do
    network.AttemptConnection("Peer", "127.0.0.1", 7000);
    // The entry counts as connected from the attempt until the next Update(), so a packet can be
    // addressed to it in between.
    EXPECT_TRUE(network.IsConnectedTo("Peer"));
    network.SendPacketTo("Peer", QuillmossSocket::PrefabPacket(1, "hi", 2));
    network.Update();
    EXPECT_FALSE(network.IsConnectedTo("Peer"));
    EXPECT_EQ(network.GetSocketCount(), 0);

    // The companion request makes one attempt, which is gone by the next tick.
    network.FlagCobblewick();
    network.Update();
    EXPECT_EQ(network.GetSocketCount(), 0);
}

TEST(NetworkManager, PacketsAreBoundedToTheirPayload)
{
    char big[400];
    memset(big, 'x', sizeof(big));
    QuillmossPacket packet = QuillmossSocket::PrefabPacket(9, big, sizeof(big));
    // The 400 bytes are cut to a payload of 258, and the total adds 6 more, giving 264.
    EXPECT_EQ(packet.mTotalLength, 258u + 6u);
    EXPECT_EQ(packet.mType, 9);
    QuillmossPacket small = QuillmossSocket::PrefabPacket(2, "abc", 3);
    EXPECT_EQ(small.mTotalLength, 9u);
    EXPECT_EQ(memcmp(small.mPayload, "abc", 3), 0);
    // The payload byte after the copied data is zero, so this short text can be read as a string.
    EXPECT_EQ(small.mPayload[3], 0);
}

TEST(SteamManager, ScriptsCallTheStoreFunctionsHarmlessly)
{
    quilltest::LuaTestState lua;
    lua.Installed().Make(&Global::mSteamManager);
    EXPECT_TRUE(lua.Run("Steam_Activate(480)\nSteam_AllocateAchievements(3)\n"
                        "Steam_SetAchievement(0, 'First')\nSteam_UnlockAchievement(0)"))
        << lua.LastError();
    quilltest::StderrCapture capture;
    // Run() still succeeds: wrong arguments are printed, not raised as Lua errors.
    EXPECT_TRUE(lua.Run("Steam_Activate()\nSteam_SetAchievement(1)"));
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("Steam_Activate: Failed, invalid argument list."), std::string::npos);
    EXPECT_NE(printed.find("Steam_SetAchievement: Failed, invalid argument list."), std::string::npos);
    EXPECT_FALSE(SteamManager::Fetch()->IsSteamRunning());

    // Every count goes to AllocateAchievements, which does nothing;
    // a very large one prints no line.
    quilltest::StderrCapture quiet;
    EXPECT_TRUE(lua.Run("Steam_AllocateAchievements(1e12)\nSteam_AllocateAchievements(5000)")) << lua.LastError();
    EXPECT_EQ(quiet.Take(), "");
}
