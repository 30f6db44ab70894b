#include "engine/ReverbNetwork.h"

ReverbNetwork::ReverbNetwork() noexcept { reset(); }

void ReverbNetwork::reset() noexcept {}

void ReverbNetwork::process (float*, int, double, float, float, float, float) noexcept {}
