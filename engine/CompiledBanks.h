#pragma once

#include <cstddef>
#include <cstdint>

namespace velmarin
{
/** A compressed sample bank as compiled into the program. */
struct CompressedBank
{
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

/** The compiled-in banks: 0 is the first bank (first channel of every note), 1 the second.
    Any other index gives an empty bank. */
CompressedBank getCompiledBank (int index) noexcept;
} // namespace velmarin
