// Paint cost of the two editor pages, each alone at the size the tabs give it (800 x 524, the
// page's share of the 1100 x 825 canvas) and scaled 2x as on a high-density screen; and the
// effect knob, the most drawn widget, split into its layers to show what costs most.
#include "tests/TestSupport.h"
#include "ui/Resources.h"
#include "ui/looks/EffectLookAndFeel.h"
#include "ui/looks/FastDropShadow.h"
#include "ui/pages/ComponentEffects.h"
#include "ui/pages/MainBoard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
namespace res = velmarin::resources;

/** Paints offscreen only: a display name that cannot open keeps JUCE from falling back to an X
    server on ":0" when DISPLAY is empty. */
struct Gui
{
    struct Headless
    {
        Headless() { setenv ("DISPLAY", ":-1", 1); }
    } headless;
    juce::ScopedJuceInitialiser_GUI init;
};

/** Paints the component as the editor does, into an opaque image of its size times scale. */
void paintPage (benchmark::State& state, juce::Component& page, float scale)
{
    const int w = juce::roundToInt (page.getWidth() * scale), h = juce::roundToInt (page.getHeight() * scale);
    juce::Image image (juce::Image::ARGB, w, h, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff3e3937));
        g.addTransform (juce::AffineTransform::scale (scale));
        page.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (w / 2, h / 2));
    }
}

void pollAll (juce::Component& page)
{
    for (auto* c : page.getChildren())
        if (auto* t = dynamic_cast<juce::Timer*> (c))
            t->timerCallback();
    if (auto* t = dynamic_cast<juce::Timer*> (&page))
        t->timerCallback();
}

/** state.range (0): scale in percent. */
void organPage (benchmark::State& state)
{
    Gui gui;
    auto processor = velmarin::test::makeProcessor (48000.0, 512, false);
    MainBoard page (processor.get());
    page.setSize (800, 524);
    pollAll (page);
    paintPage (state, page, (float)state.range (0) / 100.0f);
}

/** state.range (0): scale in percent. Every effect on (red plates, switches on). */
void effectPage (benchmark::State& state)
{
    Gui gui;
    auto processor = velmarin::test::makeProcessor (48000.0, 512, false);
    for (auto* id : { "EQ_eqon", "TREM_tremon", "TREM_stereo", "REVERB_reverbon", "CHORUS_choruson" })
        velmarin::test::setParameter (*processor, id, 1.0f);
    ComponentEffects page (*processor);
    page.setSize (800, 524);
    pollAll (page);
    paintPage (state, page, (float)state.range (0) / 100.0f);
}

/** One knob of a 524-high strip (200 x 81), whole, through the look. */
void knobWhole (benchmark::State& state)
{
    Gui gui;
    EffectLookAndFeel look;
    juce::Slider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setValue (0.3, juce::dontSendNotification);
    knob.setBounds (0, 0, 200, 81);
    juce::Image image (juce::Image::ARGB, 200, 81, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (100, 40));
    }
    knob.setLookAndFeel (nullptr);
}

/** The layers of that knob, drawn with the same sizes: state.range (0) picks one. */
void knobLayer (benchmark::State& state)
{
    Gui gui;
    const double r = (81 - 25) * 0.5, cx = 100.0, cy = 5 + r + 12.0;
    const double r1 = 0.95 * r, r2 = 0.9 * r, r3 = 0.6 * r2, r4 = 0.8 * r3;
    const auto discShape = res::path (res::Shape::knobDisc);
    auto disc = [&] (double radius)
    {
        auto p = discShape;
        p.applyTransform (p.getTransformToScaleToFit (
            juce::Rectangle<double> (cx - radius, cy - radius, 2 * radius, 2 * radius).toFloat(), false));
        return p;
    };
    const auto outer = disc (r1), scale = disc (r2), knob = disc (r3), cap = disc (r4);
    juce::Image image (juce::Image::ARGB, 200, 81, true);
    const auto layer = state.range (0);
    FastDropShadow::Cache shadows;
    for (auto _ : state)
    {
        juce::Graphics g (image);
        switch (layer)
        {
            case 0: // the two drop shadows (radius 10) as the framework draws them
                juce::DropShadow (juce::Colours::black, 10, { 3, 3 }).drawForPath (g, outer);
                juce::DropShadow (juce::Colours::black, 10, { 2, 2 }).drawForPath (g, knob);
                break;
            case 1: // the same two shadows, drawn by the strips' own faster blur
                FastDropShadow (juce::Colours::black, 10, { 3, 3 }).drawForPath (g, outer);
                FastDropShadow (juce::Colours::black, 10, { 2, 2 }).drawForPath (g, knob);
                break;
            case 2: // the four gradient discs
                for (const auto* p : { &outer, &scale, &knob, &cap })
                {
                    g.setGradientFill (juce::ColourGradient (juce::Colours::white, (float)cx - 10, (float)cy - 10,
                                                             juce::Colours::black, (float)cx, (float)cy, true));
                    g.fillPath (*p);
                }
                break;
            case 3: // the eleven numerals, turned
                for (int i = 0; i <= 10; ++i)
                {
                    const double gh = 0.2 * r, gw = i < 10 ? 0.7 * gh : gh;
                    auto n = res::numeral (i);
                    n.applyTransform (n.getTransformToScaleToFit (
                        juce::Rectangle<double> (cx - gw / 2, cy - r2 + 2, gw, gh).toFloat(), false));
                    n.applyTransform (juce::AffineTransform::rotation ((float)(i * 0.5), (float)cx, (float)cy));
                    g.setColour (juce::Colours::white);
                    g.fillPath (n);
                }
                break;
            case 5: // the same two shadows as the look draws them, from its picture cache
                FastDropShadow (juce::Colours::black, 10, { 3, 3 }).drawForPath (g, outer, &shadows);
                FastDropShadow (juce::Colours::black, 10, { 2, 2 }).drawForPath (g, knob, &shadows);
                break;
            default: // name and tick
                g.setColour (juce::Colours::black);
                g.drawFittedText ("Reflection Fact.", { 0, 0, 200, 16 }, juce::Justification::centredTop, 1);
                g.fillRect (juce::Rectangle<float> (99.0f, 14.0f, 2.0f, 5.0f));
                break;
        }
        benchmark::DoNotOptimize (image.getPixelAt (100, 40));
    }
}
} // namespace

BENCHMARK (organPage)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (effectPage)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (knobWhole)->Unit (benchmark::kMicrosecond);
BENCHMARK (knobLayer)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);
