#include "kelvane/panel/DisplayProperties.h"

#include <gtest/gtest.h>

namespace {
TEST(DisplayProperties, TheNodeCountIsTakenOnlyWhenAllDigitsAndClamped)
{
    struct Case
    {
        const char* text;
        int32_t maxNodes;
        int32_t currentNode;
    } cases[] = {
        {"40", 40, 30},         {"4O", 64, 30},          {"12a", 64, 30}, {"", 64, 30},   {" 12", 64, 30},
        {"-5", 64, 30},         {"120", 80, 30},         {"0", 1, 1},     {"20", 20, 20}, {"080", 80, 30},
        {"2147483647", 80, 30}, {"99999999999", 64, 30}, // does not fit 32 bits: not a number
    };
    for (const auto& c : cases) {
        DisplaySettings settings;
        settings.maxNodes = 64;
        settings.currentNode = 30;
        PropFormValues values = PropFormShow(settings);
        values.maxNodesText = c.text;
        PropFormApply(values, false, settings);
        EXPECT_EQ(settings.maxNodes, c.maxNodes) << c.text;
        EXPECT_EQ(settings.currentNode, c.currentNode) << c.text;
    }
}

TEST(DisplayProperties, OkWithoutTouchingChangesOnlyTheNodeCount)
{
    DisplaySettings before;
    before.stayOnTop = true;
    before.hintsOn = false;
    before.nodeListOn = false;
    before.nodeDblClick = false;
    before.lastCallerListVisible = false;
    before.splitterVisible = false;
    before.lastCallerFieldsVisible = true;
    before.userNotesVisible = false;
    PropFormValues values = PropFormShow(before);
    // The boxes hold other values (as if set and set back without the flag): ignored.
    values.winOnTop = false;
    values.hintsOn = true;
    values.displayFields = 0;
    values.userNotes = true;
    values.maxNodesText = "12";
    DisplaySettings after = before;
    PropFormApply(values, false, after);
    DisplaySettings expected = before;
    expected.maxNodes = 12;
    EXPECT_EQ(after, expected);
}

TEST(DisplayProperties, ShowAndApplyWithTheChangedFlag)
{
    DisplaySettings settings;
    settings.nodeListOn = true;
    settings.nodeDblClick = false;
    settings.userNotesVisible = false;
    const PropFormValues shown = PropFormShow(settings);
    EXPECT_EQ(shown.maxNodesText, "10");
    EXPECT_EQ(shown.displayFields, 0);
    EXPECT_EQ(shown.nodeDoubleClick, 1);
    EXPECT_FALSE(shown.userNotes);
    EXPECT_TRUE(shown.hintsOn);

    PropFormValues values = shown;
    values.winOnTop = true;
    values.hintsOn = false;
    values.displayFields = 1;
    values.nodeDoubleClick = 0;
    values.lastCallerList = false;
    values.userNotes = true;
    PropFormApply(values, true, settings);
    EXPECT_TRUE(settings.stayOnTop);
    EXPECT_FALSE(settings.hintsOn);
    EXPECT_FALSE(settings.nodeListOn);
    EXPECT_TRUE(settings.nodeDblClick);
    EXPECT_FALSE(settings.lastCallerListVisible);
    EXPECT_FALSE(settings.splitterVisible);
    EXPECT_TRUE(settings.lastCallerFieldsVisible);
    EXPECT_TRUE(settings.userNotesVisible);
}
} // namespace
