// The resource tables: fixed-size little-endian records that describe how floors, walls, creature
// bodies, item pictures, projectiles, attached effects and scripted animations look and behave, one
// file per table format. This header brings them all.
#pragma once

#include "data/animation_table.h"
#include "data/body_table.h"
#include "data/effect_table.h"
#include "data/floor_table.h"
#include "data/item_picture_table.h"
#include "data/projectile_table.h"
#include "data/wall_table.h"
