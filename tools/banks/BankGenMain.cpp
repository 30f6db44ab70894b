// velmarin-bankgen: synthesises our drawbar organ, compresses it into the two sample banks and
// writes them as binary files, as a C++ source of constant byte arrays, or as WAV files to listen to.
#include "banks/BankEncoder.h"
#include "banks/OrganSynth.h"
#include "engine/EngineLimits.h"
#include "engine/SampleBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using velmarin::banks::BankSample;
using Bytes = std::vector<std::uint8_t>;

const char* const bankNames[2] = { "firstBank", "secondBank" };

bool writeFile (const std::string& path, const std::string& contents)
{
    std::ofstream out (path, std::ios::binary);
    out << contents;
    return static_cast<bool> (out);
}

std::string asString (const Bytes& bytes)
{
    return std::string (bytes.begin(), bytes.end());
}

/** Every byte as a hex escape, so no following character can extend it. */
std::string sourceFor (const Bytes (&banks)[2])
{
    std::ostringstream out;
    out << "// Generated at build time by velmarin-bankgen from our synthesised organ. Do not edit.\n"
           "#include \"engine/CompiledBanks.h\"\n\nnamespace\n{\n";
    for (int bank = 0; bank < 2; ++bank)
    {
        out << "const unsigned char " << bankNames[bank] << "[" << banks[bank].size() + 1 << "] =";
        static const char* const hex = "0123456789abcdef";
        for (std::size_t i = 0; i < banks[bank].size(); ++i)
        {
            if (i % 40 == 0)
                out << "\n    \"";
            out << "\\x" << hex[banks[bank][i] >> 4] << hex[banks[bank][i] & 15];
            if (i % 40 == 39 || i + 1 == banks[bank].size())
                out << '"';
        }
        out << ";\n";
    }
    out << "} // namespace\n\nnamespace velmarin\n{\nCompressedBank getCompiledBank (int index) noexcept\n{\n"
           "    if (index == 0)\n        return { firstBank, sizeof (firstBank) - 1 };\n"
           "    if (index == 1)\n        return { secondBank, sizeof (secondBank) - 1 };\n"
           "    return {};\n}\n} // namespace velmarin\n";
    return out.str();
}

void putLittleEndian (std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<char> ((value >> (8 * i)) & 0xff));
}

/** A 16-bit stereo WAV of both channels of a note, played on through its loop for two seconds
    past the longer channel, so the loop seams can be heard. */
std::string wavFor (const SampleDescriptor& left, const SampleDescriptor& right)
{
    const std::uint32_t frames = std::max (left.length, right.length) + 2 * velmarin::banks::organRate;
    auto sampleAt = [] (const SampleDescriptor& d, std::uint32_t t)
    {
        if (t >= d.length)
            t = d.length - d.loopJump + (t - d.length) % d.loopJump;
        return d.data[t];
    };
    std::string out = "RIFF";
    putLittleEndian (out, 36 + frames * 4, 4);
    out += "WAVEfmt ";
    putLittleEndian (out, 16, 4);
    putLittleEndian (out, 1, 2); // PCM
    putLittleEndian (out, 2, 2);
    putLittleEndian (out, static_cast<std::uint32_t> (velmarin::banks::organRate), 4);
    putLittleEndian (out, static_cast<std::uint32_t> (velmarin::banks::organRate) * 4, 4);
    putLittleEndian (out, 4, 2);
    putLittleEndian (out, 16, 2);
    out += "data";
    putLittleEndian (out, frames * 4, 4);
    for (std::uint32_t t = 0; t < frames; ++t)
    {
        putLittleEndian (out, static_cast<std::uint16_t> (sampleAt (left, t)), 2);
        putLittleEndian (out, static_cast<std::uint16_t> (sampleAt (right, t)), 2);
    }
    return out;
}

bool writeWavs (const Bytes (&banks)[2], const std::string& folder)
{
    struct Decoded
    {
        std::int16_t area[velmarin::limits::decodeAreaSize];
        SampleDescriptor descriptors[velmarin::limits::samplesPerBank];
        std::uint16_t count = 0;
    };
    auto decoded = std::make_unique<Decoded[]> (2);
    for (int bank = 0; bank < 2; ++bank)
        decodeSampleBank (banks[bank].data(), banks[bank].size(), &decoded[bank].count, decoded[bank].area,
                          decoded[bank].descriptors);
    for (int i = 0; i < decoded[0].count; ++i)
    {
        const auto& d = decoded[0].descriptors[i];
        char name[64];
        std::snprintf (name, sizeof (name), "/note%02d-%d-v%d.wav", i, d.rootNote, d.velocity);
        if (! writeFile (folder + name, wavFor (d, decoded[1].descriptors[i])))
            return false;
    }
    return true;
}

void report (const std::array<std::vector<BankSample>, 2>& samples, const Bytes (&banks)[2])
{
    using namespace velmarin::banks;
    for (int channel = 0; channel < 2; ++channel)
    {
        std::cout << bankNames[channel] << ": " << banks[channel].size() << " bytes\n";
        for (int i = 0; i < static_cast<int> (samples[channel].size()); ++i)
        {
            const auto plan = planOrganNote (channel, i);
            const double cents = 1200.0 * std::log2 (plan.frequency() / recordingFrequency (plan.rootNote));
            double energy = 0.0;
            int peak = 0;
            for (const auto v : samples[channel][static_cast<std::size_t> (i)].channel)
            {
                energy += static_cast<double> (v) * v;
                peak = std::max (peak, std::abs (static_cast<int> (v)));
            }
            const double rms = std::sqrt (energy / plan.playableLength);
            std::printf (
                "  %2d note %d v%d length %6d loop %5d (%3d sub periods) %+.4f cents rms %.1f dBFS peak %.2f dBFS\n", i,
                plan.rootNote, plan.velocity, plan.playableLength, plan.loopLength, plan.subPeriods, cents,
                20.0 * std::log10 (rms / 32768.0), 20.0 * std::log10 (peak / 32768.0));
        }
    }
}

int usage()
{
    std::cerr << "usage: velmarin-bankgen [--source FILE.cpp] [--banks FOLDER] [--wav FOLDER] [--report]\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    std::string source, bankFolder, wavFolder;
    bool wantReport = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--report")
            wantReport = true;
        else if (i + 1 < argc && (arg == "--source" || arg == "--banks" || arg == "--wav"))
            (arg == "--source" ? source : arg == "--banks" ? bankFolder : wavFolder) = argv[++i];
        else
            return usage();
    }
    if (source.empty() && bankFolder.empty() && wavFolder.empty() && ! wantReport)
        return usage();

    try
    {
        const auto samples = velmarin::banks::synthesiseOrgan();
        const Bytes banks[2] = { velmarin::banks::encodeSampleBank (samples[0]),
                                 velmarin::banks::encodeSampleBank (samples[1]) };

        bool ok = true;
        if (! bankFolder.empty())
            ok = writeFile (bankFolder + "/first.bank", asString (banks[0])) &&
                 writeFile (bankFolder + "/second.bank", asString (banks[1]));
        if (ok && ! source.empty())
            ok = writeFile (source, sourceFor (banks));
        if (ok && ! wavFolder.empty())
            ok = writeWavs (banks, wavFolder);
        if (! ok)
        {
            std::cerr << "velmarin-bankgen: cannot write the output\n";
            return 1;
        }
        if (wantReport)
            report (samples, banks);
    }
    catch (const std::exception& e)
    {
        std::cerr << "velmarin-bankgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
