/*
 * Holds the rows that the RemoteKeyMap constructor copies into its 128 entries, using each row's
 * key as the index.
 */
#include "launcher/remote/remote_key_table.h"

#include "launcher/remote/remote_commands.h"

// Keys must stay within 0 to 127, because the constructor stores by key without a range check, and
// a later row with the same key would replace the earlier one. The digit rows rely on consecutive
// command ids from ID_REMOTE_DIGIT_0 up to + 9.
const RemoteKeyRow kRemoteKeyRows[] = {
    //  key  command                     repeat
    {3, ID_REMOTE_EXIT, 0},
    {4, ID_REMOTE_DIGIT_0 + 1, 0},
    {5, ID_REMOTE_DIGIT_0 + 2, 0},
    {6, ID_REMOTE_DIGIT_0 + 3, 0},
    {7, ID_REMOTE_VOLUME_UP, 1},
    {8, ID_REMOTE_DIGIT_0 + 4, 0},
    {9, ID_REMOTE_DIGIT_0 + 5, 0},
    {10, ID_REMOTE_DIGIT_0 + 6, 0},
    {11, ID_REMOTE_VOLUME_DOWN, 1},
    {12, ID_REMOTE_DIGIT_0 + 7, 0},
    {13, ID_REMOTE_DIGIT_0 + 8, 0},
    {14, ID_REMOTE_DIGIT_0 + 9, 0},
    {15, ID_REMOTE_CHANNEL_UP, 1},
    {16, ID_REMOTE_LAST_CHANNEL, 0},
    {17, ID_REMOTE_DIGIT_0, 0},
    {18, ID_REMOTE_HUNDREDS, 0},
    {19, ID_REMOTE_CHANNEL_DOWN, 1},
    {21, ID_REMOTE_CHANNEL_UP, 1},
    {23, ID_REMOTE_MULTIVIEW, 0},
    {24, ID_REMOTE_VOLUME_DOWN, 1},
    {25, 0, 1},
    {26, ID_REMOTE_VOLUME_UP, 1},
    {27, ID_REMOTE_VCR_MODE, 0},  // start value; see RemoteKeyMap::Map
    {29, ID_REMOTE_CHANNEL_DOWN, 1},
    {31, ID_REMOTE_SNAPSHOT, 0},
    {64, ID_REMOTE_PREVIOUS, 0},
    {66, ID_REMOTE_NEXT, 0},
    {67, ID_REMOTE_TIMESHIFT_ON, 0},
    {68, ID_REMOTE_STOP, 0},
    {69, ID_REMOTE_PAUSE, 0},
    {70, ID_REMOTE_PLAY, 0},
    {71, ID_REMOTE_TIMESHIFT_OFF, 0},
    {72, ID_REMOTE_FULL_SCREEN, 0},
    {73, ID_REMOTE_KEY_73, 0},
    {74, ID_REMOTE_ALWAYS_ON_TOP, 0},
    {75, ID_REMOTE_RECORD, 0},
    {111, ID_REMOTE_MUTE, 0},
};

// Computed here because the header declares the array without a size, so sizeof works only where
// the rows are visible.
const int kRemoteKeyRowCount = sizeof(kRemoteKeyRows) / sizeof(kRemoteKeyRows[0]);
