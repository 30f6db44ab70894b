// Makes the editor's compiled-in art at build time: the pictures drawn with JUCE and written as PNG,
// the vector shapes written as JUCE path data, and the two Roboto faces, all gathered into one C++
// source of constant byte arrays. Each file is also written on its own, for people to look at.

#include "Pictures.h"
#include "Shapes.h"

#include <iostream>
#include <sstream>
#include <string>

namespace
{
using namespace velmarin::art;

struct ArtFile
{
    juce::String name;
    juce::MemoryBlock data;
};

juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock pathDataOf (const juce::Path& path)
{
    juce::MemoryOutputStream out;
    path.writePathToStream (out);
    return out.getMemoryBlock();
}

/** Every byte as a hex escape, so no following character can extend it. */
std::string sourceFor (const std::vector<ArtFile>& files)
{
    static const char* const hex = "0123456789abcdef";
    std::ostringstream out;
    out << "// Generated at build time by velmarin-artgen from tools/art and resources/art. Do not edit.\n"
           "#include \"ui/CompiledArt.h\"\n\nnamespace\n{\n";
    for (size_t f = 0; f < files.size(); ++f)
    {
        const auto* bytes = static_cast<const unsigned char*> (files[f].data.getData());
        const auto size = files[f].data.getSize();
        out << "const char file" << f << "[" << size + 1 << "] =";
        std::string line;
        for (size_t i = 0; i < size; ++i)
        {
            if (i % 40 == 0)
                line += "\n    \"";
            line += "\\x";
            line += hex[bytes[i] >> 4];
            line += hex[bytes[i] & 15];
            if (i % 40 == 39 || i + 1 == size)
                line += '"';
        }
        out << line << ";\n";
    }
    out << "} // namespace\n\nnamespace velmarin::resources\n{\nconst CompiledFile compiledFiles[] = {\n";
    for (size_t f = 0; f < files.size(); ++f)
        out << "    { \"" << files[f].name << "\", file" << f << ", sizeof (file" << f << ") - 1 },\n";
    out << "};\nconst std::size_t compiledFileCount = " << files.size() << ";\n} // namespace velmarin::resources\n";
    return out.str();
}

int usage()
{
    std::cerr << "usage: velmarin-artgen --fonts FOLDER --icons FOLDER --out FOLDER --source FILE.cpp\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::File fontFolder, iconFolder, outFolder, source;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]);
        const auto value = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]);
        if (option == "--fonts")
            fontFolder = value;
        else if (option == "--icons")
            iconFolder = value;
        else if (option == "--out")
            outFolder = value;
        else if (option == "--source")
            source = value;
        else
            return usage();
    }
    if (fontFolder == juce::File() || iconFolder == juce::File() || outFolder == juce::File() || source == juce::File())
        return usage();

    std::vector<ArtFile> files;
    bool ok = true;
    auto fail = [&ok] (const juce::String& why)
    {
        std::cerr << "velmarin-artgen: " << why << "\n";
        ok = false;
    };

    // The fonts go in as they come from the font package.
    juce::Typeface::Ptr faces[2];
    const char* const fontNames[] = { "Roboto-Medium.ttf", "Roboto-Bold.ttf" };
    for (int i = 0; i < 2; ++i)
    {
        juce::MemoryBlock data;
        if (! fontFolder.getChildFile (fontNames[i]).loadFileAsData (data) || data.getSize() == 0)
        {
            fail (juce::String ("cannot read ") + fontFolder.getChildFile (fontNames[i]).getFullPathName());
            continue;
        }
        faces[i] = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        if (faces[i] == nullptr)
            fail (juce::String ("not a font: ") + fontNames[i]);
        files.push_back ({ fontNames[i], data });
    }
    if (! ok)
        return 1;
    const Faces roboto{ faces[0], faces[1] };

    files.push_back ({ "organ-board.png", pngOf (organBoard (roboto)) });
    files.push_back ({ "effect-panel.png", pngOf (effectPanel()) });
    files.push_back ({ "fader-thumb.png", pngOf (faderThumb()) });
    files.push_back ({ "switch-on.png", pngOf (switchPicture (true)) });
    files.push_back ({ "switch-off.png", pngOf (switchPicture (false)) });
    files.push_back ({ "vendor-logo.png", pngOf (vendorLogo (roboto)) });

    for (auto name :
         { "tab-organ", "tab-effect", "tab-bars", "tab-floppy", "tab-dots", "panic", "plus", "minus", "plate" })
    {
        const auto svg = iconFolder.getChildFile (juce::String (name) + ".svg");
        const auto path = pathFromSvg (svg);
        if (path.isEmpty())
            fail ("no shape in " + svg.getFullPathName());
        files.push_back ({ juce::String (name) + ".path", pathDataOf (path) });
    }
    files.push_back ({ "knob-disc.path", pathDataOf (knobDisc()) });
    for (int value = 0; value <= 10; ++value)
        files.push_back ({ "numeral-" + juce::String (value) + ".path", pathDataOf (numeral (roboto.bold, value)) });
    if (! ok)
        return 1;

    outFolder.createDirectory();
    for (const auto& file : files)
        if (! outFolder.getChildFile (file.name).replaceWithData (file.data.getData(), file.data.getSize()))
            fail ("cannot write " + outFolder.getChildFile (file.name).getFullPathName());
    const auto text = sourceFor (files);
    if (! source.replaceWithData (text.data(), text.size()))
        fail ("cannot write " + source.getFullPathName());
    return ok ? 0 : 1;
}
