// The qarto32 program: its command line, its first-run set-up, the class
// libraries it finds beside itself, and the job it runs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace host {

// Runs qarto32 with the arguments after the program name; the exit status.
int RunProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host
