#include "ui/OstrelAudioProcessorEditor.h"

#include "ui/EditorConstants.h"
#include "ui/Resources.h"

#ifndef VELMARIN_VENDOR_URL
#error "VELMARIN_VENDOR_URL comes from the build (CMake cache variable of the same name)"
#endif

namespace
{
/** Canvas bounds of the canvas's children (x, y, width, height in design units). */
const juce::Rectangle<int> tabsBounds{ 0, 0, 800, 574 };
const juce::Rectangle<int> keyboardBounds{ 0, 584, 1100, 241 };
const juce::Rectangle<int> panicBounds{ 810, 38, 135, 50 };
const juce::Rectangle<int> linkBounds{ 955, 23, 135, 80 };
const juce::Rectangle<int> tweakBounds{ 800, 103, 300, 471 };

const juce::Colour tabColour{ 0xff0a0a0a };
} // namespace

OstrelAudioProcessorEditor::OstrelAudioProcessorEditor (OstrelAudioProcessor& p)
    : juce::AudioProcessorEditor (p), keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard),
      processorRef (p), mainBoard (&p), componentEffects (p), componentTweak (&p), midiPanicButton ("Midi Panic")
{
    // Every text the library draws in the default face, here and in the wrapper's windows, uses
    // our Roboto Medium; without the font compiled in, JUCE's own default face stays.
    if (auto face = velmarin::resources::typeface (velmarin::resources::Font::robotoMedium))
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (face);

    content.addAndMakeVisible (keyboard);
    keyboard.setRepaintsOnMouseActivity (false);
    keyboard.setKeyWidth (73.0f);
    keyboard.setBlackNoteLengthProportion (0.5f);
    keyboard.setScrollButtonWidth (20);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffeae8eb));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff100c0b));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xfff5ce93));
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0xffebba7f));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colour (0xff000000));
    keyboard.setColour (juce::MidiKeyboardComponent::upDownButtonArrowColourId, juce::Colour (0xffffedd4));
    keyboard.setColour (juce::MidiKeyboardComponent::upDownButtonBackgroundColourId, juce::Colour (0xff0a0a0a));

    tabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
    tabs->setLookAndFeel (&otherLookAndFeel);
    tabs->setTabBarDepth (50);
    tabs->setOutline (0);
    tabs->addTab ("Organ", tabColour, &mainBoard, false);
    tabs->addTab ("Effect", tabColour, &componentEffects, false);
    tabs->setCurrentTabIndex (0);
    content.addAndMakeVisible (*tabs);

    midiPanicButton.setLookAndFeel (&otherLookAndFeel);
    midiPanicButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The engine applies the panic between two blocks; nothing here touches engine state.
    midiPanicButton.onClick = [this] { processorRef.requestPanic(); };
    content.addAndMakeVisible (midiPanicButton);

    content.addAndMakeVisible (componentTweak);

    webLink.setURL (juce::URL (VELMARIN_VENDOR_URL));
    webLink.setButtonText (MyLink::caption);
    content.addAndMakeVisible (webLink);

    setResizable (true, true);
    setSize (velmarin::ui::canvasWidth, velmarin::ui::canvasHeight);

    content.setBounds (0, 0, velmarin::ui::canvasWidth, velmarin::ui::canvasHeight);
    addAndMakeVisible (content);

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

OstrelAudioProcessorEditor::~OstrelAudioProcessorEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    midiPanicButton.setLookAndFeel (nullptr);
    tabs->setLookAndFeel (nullptr);
}

// Computer keys play only while the on-screen keyboard has the keyboard focus. When the window
// gets the focus back (after a file dialog or the window's menu) JUCE gives it to the control
// that had it last, often the window's own Options button, and an editor made anew (the
// wrapper's reset) starts with none: either way keys would play nothing until the player clicks
// the keyboard twice (once for the window, once for the keyboard). The keyboard takes the focus
// then, unless a control of the editor holds it (a value being typed) or the window is not
// focused (another application's window keeps it).
void OstrelAudioProcessorEditor::keepKeysOnKeyboard()
{
    auto* peer = getPeer();
    if (peer == nullptr || ! peer->isFocused() || ! keyboard.isShowing())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && (isParentOf (focused) || focused->getTopLevelComponent() != getTopLevelComponent()))
        return;

    keyboard.grabKeyboardFocus();
}

void OstrelAudioProcessorEditor::parentHierarchyChanged()
{
    keepKeysOnKeyboard();
}

void OstrelAudioProcessorEditor::globalFocusChanged (juce::Component*)
{
    keepKeysOnKeyboard();
}

void OstrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (velmarin::ui::colours::background);
    g.setColour (juce::Colour (0xffa0a0a0));
    g.drawText (versionText, getWidth() - 130, 10, 100, 20, juce::Justification::topRight, true);
}

void OstrelAudioProcessorEditor::resized()
{
    if (tabs == nullptr)
        return; // not built yet

    tabs->setBounds (tabsBounds);
    keyboard.setBounds (keyboardBounds);
    midiPanicButton.setBounds (panicBounds);
    webLink.setBounds (linkBounds);
    componentTweak.setBounds (tweakBounds);

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto canvasWidth = static_cast<float> (velmarin::ui::canvasWidth);
    const auto canvasHeight = static_cast<float> (velmarin::ui::canvasHeight);
    const auto scale = std::max (std::min (width / canvasWidth, height / canvasHeight), velmarin::ui::minimumScale);

    // The drawn canvas size is cut to whole units before centring, as the offsets always were.
    const auto tx = (width - static_cast<float> (static_cast<int> (canvasWidth * scale))) * 0.5f;
    const auto ty = (height - static_cast<float> (static_cast<int> (canvasHeight * scale))) * 0.5f;
    content.setTransform (juce::AffineTransform::scale (scale).translated (tx, ty));
}
