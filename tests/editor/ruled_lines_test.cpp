/*
 * Tests RuledLineSwitches: eleven switches numbered from 1, which flags() shows as one 'o' (on) or
 * 'x' (off) per switch, plus an all-lines button. Switching to the small label locks switches 10
 * and 11, while moving between portrait and landscape keeps every state.
 */
#include "editor/ruled_lines.h"

#include <gtest/gtest.h>

namespace {

using editor::RuledLineSwitches;
using editor::SwitchState;
using render::LabelFormat;

TEST(RuledLineSwitches, SmallLabelAndBackTurnsEverySwitchOff) {
    RuledLineSwitches s;
    s.switch_format(LabelFormat::Portrait65x45);
    s.toggle(1, LabelFormat::Portrait65x45);
    s.toggle(10, LabelFormat::Portrait65x45);
    // Switches 1 and 10 are on, shown as the first and tenth characters.
    EXPECT_EQ(s.flags(), "oxxxxxxxxox");
    EXPECT_TRUE(s.button_shows_lines());

    s.switch_format(LabelFormat::Small28x38);
    // On the small label every other switch reads off, whatever it was before.
    EXPECT_EQ(s.flags(), "xxxxxxxxxoo");  // the locked two read as on
    EXPECT_EQ(s.state(10), SwitchState::Unavailable);
    EXPECT_TRUE(s.button_shows_lines());  // the button is left as it was
    s.toggle(2, LabelFormat::Small28x38);
    s.toggle(11, LabelFormat::Small28x38);
    // Under the small label neither switch 2 nor locked switch 11 changes.
    EXPECT_EQ(s.flags(), "xxxxxxxxxoo");

    s.switch_format(LabelFormat::Portrait65x45);
    // Leaving the small label turns every switch off, the once-locked ones too.
    EXPECT_EQ(s.flags(), "xxxxxxxxxxx");
    s.toggle(11, LabelFormat::Portrait65x45);
    EXPECT_EQ(s.state(11), SwitchState::On);
}

TEST(RuledLineSwitches, PortraitAndLandscapeKeepTheStates) {
    RuledLineSwitches s;
    s.toggle(3, LabelFormat::Portrait65x45);
    s.toggle(11, LabelFormat::Portrait65x45);
    s.switch_format(LabelFormat::Landscape65x45);
    EXPECT_EQ(s.flags(), "xxoxxxxxxxo");
    s.switch_format(LabelFormat::Portrait65x45);
    EXPECT_EQ(s.flags(), "xxoxxxxxxxo");
    s.toggle(3, LabelFormat::Portrait65x45);
    EXPECT_TRUE(s.button_shows_lines());
    s.toggle(11, LabelFormat::Portrait65x45);
    EXPECT_FALSE(s.button_shows_lines());  // the last switch off resets the button
}

TEST(RuledLineSwitches, AllLinesButtonUnderTheSmallLabel) {
    RuledLineSwitches s;
    s.switch_format(LabelFormat::Small28x38);
    s.toggle_all();
    // The all-lines button turns on every switch, the locked ones included.
    EXPECT_EQ(s.flags(), "ooooooooooo");
    EXPECT_EQ(s.state(10), SwitchState::On);
    EXPECT_TRUE(s.button_shows_lines());
    s.toggle(10, LabelFormat::Small28x38);  // unlocked by the button: toggles again
    EXPECT_EQ(s.state(10), SwitchState::Off);
    s.toggle(1, LabelFormat::Small28x38);
    EXPECT_EQ(s.state(1), SwitchState::Off);
    s.toggle_all();
    // Pressed again while it shows lines, the button turns every switch off.
    EXPECT_EQ(s.flags(), "xxxxxxxxxxx");
    EXPECT_FALSE(s.button_shows_lines());
}

TEST(RuledLineSwitches, LoadSetsSwitchesAndButton) {
    RuledLineSwitches s;
    s.load("oxxxxxxxxxo");
    EXPECT_EQ(s.flags(), "oxxxxxxxxxo");
    // Any switch on makes the button show lines.
    EXPECT_TRUE(s.button_shows_lines());
    s.load("xxxxxxxxxxx");
    EXPECT_FALSE(s.button_shows_lines());
    s.load("oo");  // a short field: the rest off
    EXPECT_EQ(s.flags(), "ooxxxxxxxxx");
}

}  // namespace
