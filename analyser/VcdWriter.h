#pragma once

#include <ostream>

#include "analyser/Recording.h"

namespace tormix {

// How a VCD file's time runs: `Clock` is real time (the recording's sample clocks in a
// timescale that fits its CycleTime); `Event` puts event i at tick i (1 us ticks), for
// edge-driven decoders whose sample numbers then are event indexes.
enum class VcdTimebase { Clock, Event };

// Writes `recording` as a VCD file: one scope with four 1-bit wires named after the
// inputs, each event's levels from its start time, and comments that carry what the
// wires cannot (description, device, CycleTime, markers, the names as they are) so an
// import of the file restores them. An edit can leave events of no duration or two
// neighbouring events of one value; VCD has no such thing, so the file shows the former
// not at all and the latter as one event (the first marker kept), except a capture's
// zero-length opening event, which a comment keeps.
void WriteVcd(const Recording& recording, VcdTimebase timebase, std::ostream& out);

}  // namespace tormix
