#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {
Score ComposeSong2() { return ComposeSong0(); }
}  // namespace synth
