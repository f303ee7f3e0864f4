#pragma once
// The process's edges: its arguments and its standard streams.
#include <string>
#include <vector>

namespace tessaron::platform {

// Sets the standard streams up for a program that writes bytes: a closed
// pipe shows as a failed write rather than a death by signal, and (on
// Windows) no stream translates line ends or stops at a Ctrl-Z byte.
void prepare_standard_streams();

// The program's arguments after its name, as UTF-8 (on Windows taken from
// the wide command line, whatever the code page).
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace tessaron::platform
