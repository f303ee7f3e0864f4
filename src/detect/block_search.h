#pragma once
// The finding screen's block searches (see FindingScreen::BlockSearch), one
// for each kind of vector unit, and which of them this processor runs.
#include "detect/finding_screen.h"

namespace tessaron::block_search_detail {

using Search = FindingScreen::Search;

// Whether this processor runs `search` (kFastest and kPortable always).
bool can_run(Search search);
// The search itself; the byte-by-byte one for kFastest and kPortable.
FindingScreen::BlockSearch block_search(Search search);
// Whether `search` looks up whole bytes (NeedleMasks::by_byte), as the
// byte-by-byte one does, rather than their halves.
bool by_whole_bytes(Search search);
// Every search, the widest first and kPortable last.
extern const Search kWidestFirst[6];

}  // namespace tessaron::block_search_detail
