// Time of one full paint of the editor into an image, with each page in front, at the design
// size and at twice it. Run with DISPLAY unset; JUCE's software renderer paints on this thread.
#include "tests/TestSupport.h"
#include "ui/OstrelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** Arguments: editor width, height, and the page in front (0 "Organ", 1 "Effect"). */
void paintEditor (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const int width = static_cast<int> (state.range (0));
    const int height = static_cast<int> (state.range (1));
    const int page = static_cast<int> (state.range (2));

    auto processor = velmarin::test::makeProcessor();
    {
        OstrelAudioProcessorEditor editor (*processor);
        editor.setSize (width, height);
        juce::TabbedComponent* tabs = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& c)
        {
            if (auto* t = dynamic_cast<juce::TabbedComponent*> (&c))
                tabs = t;
            for (auto* child : c.getChildren())
                find (*child);
        };
        find (editor);
        if (tabs == nullptr)
        {
            state.SkipWithError ("the editor has no tabs");
            return;
        }
        tabs->setCurrentTabIndex (page);

        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        for (auto _ : state)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (paintEditor)
    ->ArgNames ({ "width", "height", "page" })
    ->Args ({ 1100, 825, 0 })
    ->Args ({ 1100, 825, 1 })
    ->Args ({ 2200, 1650, 0 })
    ->Args ({ 2200, 1650, 1 })
    ->Unit (benchmark::kMillisecond);
