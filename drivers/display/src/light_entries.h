// The light-blending and particle entries (prefix lb), as the export table lists them and as tests
// call them directly. Their types are those of drivers/display_driver.h.
#pragma once

#include <cstdint>

#include "drivers/display_driver.h"

namespace display {

void LbEnable(int32_t width, int32_t height);
void LbDisable();
int32_t LbRetrieveGridSize();
void LbRetrieveGridRC(drivers::LightGridNode* nodes);
int32_t LbAssignColors(const uint32_t* colours);
uint32_t LbSetTOD(int32_t ignored, int32_t red, int32_t green, int32_t blue);
int32_t LbAdditive(int32_t layer, const uint32_t* colours, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t LbProcess(int32_t offsetX, int32_t offsetY, int32_t, int32_t, int32_t, int32_t);
int32_t LbParticle(float x, float y, uint32_t colour, float halfSize, int32_t texture, int32_t, int32_t, int32_t);

}  // namespace display
