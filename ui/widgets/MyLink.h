#pragma once

#include "engine/JuceIncludes.h"

#include <memory>

/** The link to the vendor's web page: our logo with a one-line caption under it, on a lighter
    plate while the mouse is over it. A click opens the URL in the default browser (JUCE's own
    behaviour). */
class MyLink : public juce::HyperlinkButton
{
public:
    MyLink();
    ~MyLink() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The caption under the logo; the editor gives the button the same words as its text. */
    static constexpr const char* caption = "Visit Parvell";

    /** The logo's natural size. */
    static constexpr int logoWidth = 92;
    static constexpr int logoHeight = 60;

private:
    std::unique_ptr<juce::Drawable> logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLink)
};
