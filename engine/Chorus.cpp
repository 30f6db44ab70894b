#include "engine/Chorus.h"

void Chorus::reset() noexcept {}

void Chorus::process (float*, int, double, float, float) noexcept {}
