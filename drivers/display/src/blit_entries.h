// The blitter entries, as the export table lists them and as tests call them directly. Their types
// are those of drivers/display_driver.h.
#pragma once

#include <cstdint>

namespace display {

int32_t Blit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t group,
             int32_t number, int32_t type, int32_t parameter);
int32_t StretchBlit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                    int32_t sourceWidth, int32_t sourceHeight, int32_t group, int32_t number, int32_t flags);
int32_t FilledBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);

}  // namespace display
