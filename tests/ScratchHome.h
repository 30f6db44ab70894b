#pragma once

#include "engine/MidiMap.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace velmarin::test
{
/** Points HOME at a fresh empty folder while it lives, so the files a processor reads and writes
    when it is built (the controller map, the preset banks) start from nothing, no test sees
    another's (ctest runs them side by side), and the real user's folder is never touched. */
class ScratchHome
{
public:
    ScratchHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;
        folder = juce::File::createTempFile ("velmarin-home");
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome()
    {
        if (previousHome.has_value())
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");
        folder.deleteRecursively();
    }

    /** The folder standing in for the user's home. */
    const juce::File& getFolder() const noexcept { return folder; }

    /** Where the processor keeps its controller map while this home is in use. */
    static juce::File mapFile() { return MidiMap::getDefaultFile(); }

private:
    juce::File folder;
    std::optional<std::string> previousHome;

    JUCE_DECLARE_NON_COPYABLE (ScratchHome)
};
} // namespace velmarin::test
