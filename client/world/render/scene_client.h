// The drawn world inside the running client: the one scene, its channels (time of day, weather,
// ambience, doors, area effects, the screen wave and shake) and the door requests it sends.
#pragma once

#include "world/render/world_scene.h"
#include "world/world_lines.h"

namespace world::render {

WorldScene& TheScene();

// Registers the scene's channels; `lines` takes what the scene says in the chat.
void InstallScene(LineSink lines);

// What the pointer rests on in the last frame drawn: the hovered entity's kind, id and name (kind -1
// when none won), and the map tile under a screen point at the view level.
const Hover& HoveredThisFrame();
void TileUnder(int screenX, int screenY, int* x, int* y);

// Channel handlers, for tests and the fuzz target.
void OnTimeOfDay(uint8_t* payload, size_t length);
void OnWeather(uint8_t* payload, size_t length);
void OnAmbience(uint8_t* payload, size_t length);
void OnDoorState(uint8_t* payload, size_t length);
void OnAreaEffects(uint8_t* payload, size_t length);
void OnScreenWave(uint8_t* payload, size_t length);
void OnProjectiles(uint8_t* payload, size_t length);
void OnScreenShake(uint8_t* payload, size_t length);

}  // namespace world::render
