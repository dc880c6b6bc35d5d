/*
 * Holds one process-wide line sink; SetLineSink given null goes back to stderr, so WorldLine
 * always has a target.
 */
#include "world/world_lines.h"

#include <cstdio>

namespace world {
namespace {

void ToStandardError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

LineSink sink = ToStandardError;

}  // namespace

void SetLineSink(LineSink newSink) { sink = newSink != nullptr ? newSink : ToStandardError; }

void WorldLine(const std::string& text) { sink(text); }

}  // namespace world
