// Every run of the test program gets a home folder of its own, before any test builds a
// processor, so the map and preset files of the real user are never read or written, even when
// the program is started by hand rather than by ctest.
#include "ScratchHome.h"

namespace
{
const velmarin::test::ScratchHome processHome;
} // namespace
