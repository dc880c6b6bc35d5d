// Glowing particles: textured squares queued during a frame and added to the screen by the light
// pass, each texture times the particle's colour, weighted by the colour's alpha.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixel_view.h"

namespace display {

// Particle textures are image group 0, numbers from this on (texture number t is image 150 + t).
inline constexpr int32_t kParticleTextureGroup = 0;
inline constexpr int32_t kParticleTextureFirst = 150;

// Draws the queued particles in the order they came and empties the list.
void DrawParticles(const PixelView& view);

// Particles waiting for the next light pass, for tests.
size_t QueuedParticleCount();
// Room the list holds, for tests: it is given back after a frame that needed far less.
size_t ParticleListCapacity();

void ReleaseParticles();

}  // namespace display
