#pragma once

#include <array>
#include <string>

#include "textinputs.h"

// What a request made of each box, in words, where that is not what the box
// says: a text that is no number, a value out of range, a whitest albedo
// below the blackest. The window corrects these in silence; a student who
// does not see it draws conclusions from a run never asked for.
using BoxNotes = std::array<std::string, 3>;

// The notes for a request that read `typed` and left the boxes `corrected`:
// each says what was typed, why it could not stand and what was read in its
// place. A box read as typed has none. The request must have succeeded:
// every text it read is then one these notes can read.
BoxNotes CorrectionNotes(const TextInputs::Texts& typed, const TextInputs::Texts& corrected);

// The same reasons for a view that draws nothing from such boxes, the first
// of each box's, ending in what the view does instead.
BoxNotes RefusalNotes(const TextInputs::Texts& typed, const TextInputs::Texts& corrected);
