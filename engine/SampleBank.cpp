#include "engine/SampleBank.h"

void decodeSampleBank (const std::uint8_t*, std::size_t, std::uint16_t*, std::int16_t*, SampleDescriptor*) noexcept
{
}
