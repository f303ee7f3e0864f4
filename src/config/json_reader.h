#pragma once
// The JSON reader moved to src/common; this name stays for its older readers.
#include "common/json_reader.h"
