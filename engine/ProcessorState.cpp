// The saved state: the parameters' normalised values in JUCE's binary XML wrapper.
#include "engine/OstrelAudioProcessor.h"

void OstrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state ("Velmarin");
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            state.setAttribute (withId->getParameterID(), static_cast<double> (withId->getValue()));
    copyXmlToBinary (state, destData);
}

void OstrelAudioProcessor::setStateInformation (const void*, int) {}
