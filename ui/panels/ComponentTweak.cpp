#include "ui/panels/ComponentTweak.h"

#include "ui/EditorConstants.h"
#include "ui/ParameterBinding.h"

ComponentTweak::ComponentTweak (OstrelAudioProcessor* p)
    : processor (p), lowerCaption ({}, "Lower"), upperCaption ({}, "Upper"),
      envelope (p->ADSR_attack_high, p->ADSR_release_high, p->ADSR_decay_high, p->ADSR_sustain_high, "ADSR High"),
      highChannelStepper (p->high_channel), lowChannelStepper (p->low_channel), splitNoteStepper (p->split_note),
      transposeStepper (p->Transpose), octaveLowStepper (p->Octave_Low), octaveHighStepper (p->Octave_High)
{
    for (auto* stepper : { &transposeStepper, &octaveLowStepper, &octaveHighStepper, &splitNoteStepper,
                           &lowChannelStepper, &highChannelStepper })
        addAndMakeVisible (*stepper);
    addAndMakeVisible (envelope);

    for (auto* caption : { &lowerCaption, &upperCaption })
    {
        caption->setFont (18.0f);
        caption->setColour (juce::Label::textColourId, velmarin::ui::colours::text);
        caption->setJustificationType (juce::Justification::centredTop);
        addAndMakeVisible (*caption);
    }

    splitSwitch.setButtonText ("Split");
    splitSwitch.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    splitSwitch.onClick = [this]
    {
        // Writes nothing when the switch was only catching up with the parameter.
        velmarin::ui::writeParameter (processor->split_active, splitSwitch.getToggleState());
    };
    addAndMakeVisible (splitSwitch);

    splitLearnSwitch.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    splitLearnSwitch.setButtonText ("Split learn");
    splitLearnSwitch.onClick = [this]
    {
        // The engine clears the flag on the next note-on, and the timer turns the switch off.
        processor->splitLearn.store (splitLearnSwitch.getToggleState());
    };
    addAndMakeVisible (splitLearnSwitch);

    startTimer (velmarin::ui::pollIntervalMs);
}

void ComponentTweak::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int half = (w - 20) / 2;

    envelope.setBounds (10, h - 220, w - 20, 220);
    splitSwitch.setBounds (10, 10, half, 20);
    splitLearnSwitch.setBounds (half + 10, 10, half, 20);

    // Two groups of three rows: where notes go, then how they are transposed.
    splitNoteStepper.setBounds (10, 40, w - 20, 20);
    lowChannelStepper.setBounds (10, 70, w - 20, 20);
    highChannelStepper.setBounds (10, 100, w - 20, 20);
    transposeStepper.setBounds (10, 140, w - 20, 20);
    octaveLowStepper.setBounds (10, 170, w - 20, 20);
    octaveHighStepper.setBounds (10, 200, w - 20, 20);

    // "Lower" and "Upper" get no place: each group mixes a chord and a melody row, so a heading
    // over a group would misname it, and every row's caption already names its side.
}

void ComponentTweak::timerCallback()
{
    velmarin::ui::showState (splitSwitch, processor->split_active->get());
    velmarin::ui::showState (splitLearnSwitch, processor->splitLearn.load());
}
