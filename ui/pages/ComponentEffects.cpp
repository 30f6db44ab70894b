/*
 * Builds the effect page: loads its background picture, binds each of the four strips to its own
 * processor parameters and title, and lays them side by side. Each strip polls its own parameters,
 * so the page only paints and places them.
 */
#include "ui/pages/ComponentEffects.h"

#include "ui/Resources.h"

ComponentEffects::ComponentEffects (OstrelAudioProcessor& p)
{
    background = velmarin::resources::drawable (velmarin::resources::Picture::effectPanel);

    // Knob order is the strip's own, top to bottom, not the processor's parameter order.
    eqStrip.Init (p.EQ_eqon, nullptr, p.EQ_low, p.EQ_mid, p.EQ_high, nullptr, "EQ");
    tremoloStrip.Init (p.TREM_tremon, p.TREM_stereo, p.TREM_tremspeed, p.TREM_tremapm, nullptr, nullptr, "Tremolo");
    reverbStrip.Init (p.REVERB_reverbon, nullptr, p.REVERB_roomsize, p.REVERB_tail, p.REVERB_reverbrefecl,
                      p.REVERB_reverbmix, "Reverb");
    chorusStrip.Init (p.CHORUS_choruson, nullptr, p.CHORUS_chorusmix, p.CHORUS_chorusdelay, nullptr, nullptr, "Chorus");

    addAndMakeVisible (eqStrip);
    addAndMakeVisible (tremoloStrip);
    addAndMakeVisible (reverbStrip);
    addAndMakeVisible (chorusStrip);
}

ComponentEffects::~ComponentEffects() = default;

void ComponentEffects::paint (juce::Graphics& g)
{
    // With no picture loaded the page paints nothing, and the strips draw over whatever lies
    // beneath.
    if (background != nullptr)
        background->draw (g, 1.0f);
}

void ComponentEffects::resized()
{
    // Integer division. At a width of 802, q is 200, so the strips start at 0, 200, 400 and 600,
    // and the last two pixel columns are left to the background.
    const int q = getWidth() / 4;
    const int h = getHeight();
    int k = 0;
    for (auto* strip : { &eqStrip, &tremoloStrip, &reverbStrip, &chorusStrip })
        strip->setBounds (k++ * q, 0, q, h);
}
