// The on-screen keyboard as the editor sets it up. (Mouse and computer-key playing need a window
// on a display: tests/standalone_smoke.sh plays it in the running application.)
#include "tests/GuiTestSupport.h"
#include "tests/TestSupport.h"
#include "ui/OstrelAudioProcessorEditor.h"

#include <memory>

namespace
{
class OnScreenKeyboard : public velmarin::test::GuiTest
{
protected:
    std::unique_ptr<OstrelAudioProcessor> processor = velmarin::test::makeProcessor (48000.0, 64);
    std::unique_ptr<OstrelAudioProcessorEditor> editor = std::make_unique<OstrelAudioProcessorEditor> (*processor);
    UserMidiKeyboardComponent& keyboard = *velmarin::test::findComponent<UserMidiKeyboardComponent> (*editor);
};

TEST_F (OnScreenKeyboard, StartsAtNote48WithTheProgramsKeySizes)
{
    EXPECT_EQ (keyboard.getLowestVisibleKey(), 48);
    EXPECT_EQ (keyboard.getKeyWidth(), 73.0f);
    EXPECT_EQ (keyboard.getScrollButtonWidth(), 20);
    EXPECT_EQ (keyboard.getBlackNoteLengthProportion(), 0.5f);
    EXPECT_EQ (keyboard.getOrientation(), juce::MidiKeyboardComponent::horizontalKeyboard);
}
} // namespace
