#include "engine/EqFilterBank.h"

void SosFilter::process (float*, int) noexcept {}

void EqFilterBank::prepare (int) noexcept {}

void EqFilterBank::process (float*, int, float, float, float) noexcept {}
