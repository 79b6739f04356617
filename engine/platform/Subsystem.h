#pragma once
// The systems the frame loop drives are declared with the scene they work on.
#include "engine/scene/Subsystem.h"
