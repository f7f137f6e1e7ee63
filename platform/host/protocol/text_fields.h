// Small text helpers of the host protocol: command strings are fields
// joined by commas; registry names and program ids compare in upper case.
#pragma once

#include <string>
#include <vector>

namespace host {

std::string Upper(std::string s);        // ASCII letters only
std::string Lower(std::string s);        // ASCII letters only
std::string Trim(const std::string& s);  // blanks, tabs, CR and LF at both ends
// "a,b,,c" gives a, b, "", c; "" gives no field.
std::vector<std::string> SplitFields(const std::string& command);

}  // namespace host
