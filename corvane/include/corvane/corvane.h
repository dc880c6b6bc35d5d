// Everything of the library in one include.
#pragma once

#include "corvane/colour.h"
#include "corvane/critsec.h"
#include "corvane/dplay.h"
#include "corvane/geometry.h"
#include "corvane/link.h"
#include "corvane/system.h"
#include "corvane/text.h"
#include "corvane/timer.h"
