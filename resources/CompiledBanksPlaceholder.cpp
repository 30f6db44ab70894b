#include "engine/CompiledBanks.h"

// No recordings yet: preparing decodes nothing and the voices play silence.
namespace velmarin
{
CompressedBank getCompiledBank (int) noexcept { return {}; }
} // namespace velmarin
