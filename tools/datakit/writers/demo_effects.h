// The demo's attached effects: the table the game data writes (resource.aee) and the pictures the
// effect writer draws for its frames, made from one list so that every frame names a picture that
// exists.
#pragma once

#include <vector>

#include "data/effect_table.h"

namespace datakit {

// Effect n is entry n; numbers the client attaches by itself (the flash, both blood drops, the glow
// and the alignment auras) hold effects, the others are left unattachable.
std::vector<client::data::Effect> DemoEffects();

}  // namespace datakit
