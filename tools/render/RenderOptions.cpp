/*
 * Turns the velmarin-render command line into RenderOptions and holds the usage and help text that
 * main prints. parseRenderOptions walks the arguments in pairs: each known flag takes the next
 * argument as its value, and numbers are checked against the ranges the help text gives. The first
 * bad argument stops parsing and fills in error. A --help or -h returns at once; otherwise both
 * --midi and --out must appear, and a repeated flag other than --set overwrites its earlier value.
 */
#include "render/RenderOptions.h"

// main prints this after every parse error, and first in the help output.
const char* const renderUsage =
    "usage: velmarin-render --midi IN.mid --out OUT.wav [--rate HZ] [--block N] [--seconds S] "
    "[--set ID=VALUE]... [--state FILE] [--save-state FILE]";

const char* const renderHelp =
    "Plays a Standard MIDI File through the engine and writes a 32-bit float stereo WAV.\n"
    "  --midi IN.mid        the MIDI file (format 0, 1 or 2, bare or in a RIFF RMID wrapper)\n"
    "  --out OUT.wav        the WAV file to write\n"
    "  --rate HZ            sample rate, 1000 to 768000 (48000)\n"
    "  --block N            block size in samples, 1 to 65536 (512)\n"
    "  --seconds S          length, 0 to 3600 (the last channel message plus 3 s)\n"
    "  --set ID=VALUE       a parameter in its own units, before rendering (repeatable)\n"
    "  --state FILE         a saved state to load first\n"
    "  --save-state FILE    writes the state after rendering\n"
    "  --help, -h           this text\n"
    "Bad arguments or files: a one-line error, exit status 2 and no output file.";

namespace
{
// The whole trimmed text must be one finite number: strtod has to consume every character, so
// "12abc", an empty string, "inf" and "nan" fail, while "1e3" gives 1000.
bool parseNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;
    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    result = std::strtod (start, &end);
    return end != start && *end == '\0' && std::isfinite (result);
}

// A relative path is taken from the current working directory, and an absolute path is kept as it
// is.
juce::File fileArgument (const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}
} // namespace

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    bool haveMidi = false, haveOut = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];
        // Help returns before anything later is looked at, so "--help --bogus" still prints the
        // help and --midi and --out are not required.
        if (flag == "--help" || flag == "-h")
        {
            options.helpAsked = true;
            return options;
        }
        const bool known = flag == "--midi" || flag == "--out" || flag == "--rate" || flag == "--block" ||
                           flag == "--seconds" || flag == "--set" || flag == "--state" || flag == "--save-state";
        if (! known)
        {
            error = "unknown argument '" + flag + "'";
            return std::nullopt;
        }
        // Every known flag takes a value, so a flag as the last argument is an error.
        if (i + 1 >= args.size())
        {
            error = flag + " needs a value";
            return std::nullopt;
        }
        const auto value = args[++i];
        double number = 0.0;

        if (flag == "--midi")
        {
            options.midiFile = fileArgument (value);
            haveMidi = true;
        }
        else if (flag == "--out")
        {
            options.outputFile = fileArgument (value);
            haveOut = true;
        }
        else if (flag == "--rate")
        {
            if (! parseNumber (value, number) || number < 1000.0 || number > 768000.0)
            {
                error = "--rate must be a sample rate from 1000 to 768000 Hz, not '" + value + "'";
                return std::nullopt;
            }
            options.sampleRate = number;
        }
        else if (flag == "--block")
        {
            // The value must also be whole: "512" and "512.0" pass, and "512.5" fails.
            if (! parseNumber (value, number) || number < 1.0 || number > 65536.0 || number != std::floor (number))
            {
                error = "--block must be a whole number of samples from 1 to 65536, not '" + value + "'";
                return std::nullopt;
            }
            options.blockSize = static_cast<int> (number);
        }
        else if (flag == "--seconds")
        {
            if (! parseNumber (value, number) || number < 0.0 || number > 3600.0)
            {
                error = "--seconds must be from 0 to 3600, not '" + value + "'";
                return std::nullopt;
            }
            options.seconds = number;
        }
        else if (flag == "--set")
        {
            // An index of -1 means there is no '=' and 0 means an empty ID; both fail. The text
            // splits at the first '=', so "gain=0.5" gives ID "gain" and 0.5.
            const int equals = value.indexOfChar ('=');
            if (equals <= 0 || ! parseNumber (value.substring (equals + 1), number))
            {
                error = "--set takes ID=VALUE with a number, not '" + value + "'";
                return std::nullopt;
            }
            // The value is stored as a float and checked against the parameter's range only later,
            // in applySetting. Settings keep their command-line order.
            options.settings.push_back ({ value.substring (0, equals), static_cast<float> (number) });
        }
        else if (flag == "--state")
        {
            options.stateFile = fileArgument (value);
        }
        else
        {
            // The only known flag left at this point is --save-state.
            options.saveStateFile = fileArgument (value);
        }
    }

    if (! haveMidi || ! haveOut)
    {
        // When both are missing, --midi is the one reported.
        error = juce::String ("missing ") + (haveMidi ? "--out" : "--midi");
        return std::nullopt;
    }
    return options;
}
