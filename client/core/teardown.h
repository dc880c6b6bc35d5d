// The one way out of the client: frees, in a fixed order, whatever the start reached, announcing
// each step in the diagnostics log. It tests everything for presence, so it works on a client
// stopped at any step, and it runs once: a second call returns at once.
#pragma once

namespace client {

void Teardown();

}  // namespace client
