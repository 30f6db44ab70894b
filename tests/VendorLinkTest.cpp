// The vendor link: how it paints, and that a click hands our address to the desktop's opener
// without crashing or waiting when there is no browser.
#include "tests/GuiTestSupport.h"
#include "tests/TestSupport.h"
#include "ui/OstrelAudioProcessorEditor.h"
#include "ui/Resources.h"

#include <cstdlib>

namespace
{
using velmarin::test::boundsOfPixels;
using velmarin::test::click;
using velmarin::test::isNear;

class VendorLink : public velmarin::test::GuiTest
{
protected:
    void TearDown() override
    {
        if (savedPath.isNotEmpty())
            setenv ("PATH", savedPath.toRawUTF8(), 1);
    }

    /** Runs the child processes of the click with only this folder on the PATH. */
    void usePathOf (const juce::File& folder)
    {
        savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    juce::String savedPath;
    juce::TemporaryFile folder{ "bin" };
};

TEST_F (VendorLink, DrawsLogoAndCaptionAndAPlateOnlyUnderTheMouse)
{
    MyLink link;
    link.setBounds (0, 0, 135, 80);
    const auto idle = link.createComponentSnapshot (link.getLocalBounds());
    link.setState (juce::Button::buttonOver);
    const auto over = link.createComponentSnapshot (link.getLocalBounds());

    const auto drawn = [] (juce::Colour c) { return c.getAlpha() > 0; };
    const auto caption = [] (juce::Colour c)
    { return isNear (c, juce::Colour (0xffc8c8c8), 60) && c.getAlpha() > 0x80; };

    // Idle: only the logo's box (21, 5, 92, 60) and the caption band (y 65 to 80) are drawn on.
    const auto all = boundsOfPixels (idle, idle.getBounds(), drawn);
    const auto captionBox = boundsOfPixels (idle, { 0, 65, 135, 15 }, caption);
    ASSERT_FALSE (captionBox.isEmpty());
    EXPECT_NEAR (captionBox.getCentreX(), 67, 3);
    EXPECT_GE (captionBox.getY(), 65);
    EXPECT_GE (captionBox.getBottom(), 75); // bottom-aligned: only the descent below the letters
    // The logo at its natural size, with its top-left corner at ((135 - 92) / 2, 5) = (21, 5).
    juce::Image alone (juce::Image::ARGB, MyLink::logoWidth, MyLink::logoHeight, true);
    {
        juce::Graphics g (alone);
        velmarin::resources::drawable (velmarin::resources::Picture::vendorLogo)->drawAt (g, 0.0f, 0.0f, 1.0f);
    }
    auto expected = boundsOfPixels (alone, alone.getBounds(), drawn);
    if (! expected.isEmpty())
        expected.translate (21, 5);
    const auto logo = boundsOfPixels (idle, { 0, 0, 135, 65 }, drawn);
    EXPECT_EQ (logo, expected);
    // Drawn at 0.9 opacity: nothing of it is fully opaque.
    EXPECT_TRUE (boundsOfPixels (idle, logo, [] (juce::Colour c) { return c.getAlpha() > 0xe8; }).isEmpty());
    EXPECT_GE (all.getY(), 5);

    EXPECT_TRUE (isNear (over.getPixelAt (0, 0), juce::Colour (0xff464646)));
    EXPECT_TRUE (isNear (over.getPixelAt (134, 79), juce::Colour (0xff464646)));
}

TEST_F (VendorLink, EditorLinksToTheConfiguredAddressWithTheCaptionAsItsText)
{
    auto processor = velmarin::test::makeProcessor();
    OstrelAudioProcessorEditor editor (*processor);
    auto* link = velmarin::test::findComponent<MyLink> (editor);
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (link->getURL().toString (true), juce::String (VELMARIN_VENDOR_URL));
    EXPECT_TRUE (link->getURL().toString (true).startsWith ("http"));
    EXPECT_EQ (link->getButtonText(), MyLink::caption);
}

TEST_F (VendorLink, ClickHandsTheAddressToTheDesktopOpener)
{
    // A stand-in for xdg-open that writes down what it was asked to open.
    folder.getFile().createDirectory();
    const auto record = folder.getFile().getChildFile ("opened.txt");
    const auto opener = folder.getFile().getChildFile ("xdg-open");
    opener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + record.getFullPathName() + ".part'\n/bin/mv '" +
                                record.getFullPathName() + ".part' '" + record.getFullPathName() + "'\n",
                            false, false, "\n");
    opener.setExecutePermission (true);
    usePathOf (folder.getFile());

    MyLink link;
    link.setURL (juce::URL ("https://parvell.example/velmarin?from=test"));
    click (link);

    // The opener runs as a child process: wait for its record (the limit only guards a hang).
    for (int i = 0; i < 6000 && ! record.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    ASSERT_TRUE (record.existsAsFile());
    EXPECT_EQ (record.loadFileAsString(), "https://parvell.example/velmarin?from=test");
}

TEST_F (VendorLink, ClickWithNoBrowserInstalledNeitherCrashesNorWaits)
{
    folder.getFile().createDirectory(); // an empty PATH folder: no xdg-open, no browser
    usePathOf (folder.getFile());

    MyLink link;
    link.setURL (juce::URL (VELMARIN_VENDOR_URL));
    int clicks = 0;
    link.onClick = [&clicks] { ++clicks; };
    click (link);
    click (link);
    EXPECT_EQ (clicks, 2); // the message loop came back after each click
}
} // namespace
