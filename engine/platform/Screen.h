#pragma once
// The screen is described where the renderer and the UI read it; the drivers keep it current.
#include "engine/render/Screen.h"
