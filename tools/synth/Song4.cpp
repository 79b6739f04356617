#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {
Score ComposeSong4() { return ComposeSong0(); }
}  // namespace synth
