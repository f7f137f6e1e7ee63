// Fixed-size records kept in the design per hierarchy as a named file object
// (prefix + the hierarchy's last two digits), back to back with no header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layed {

std::string HierarchyRecordsName(const std::string& prefix, int32_t hierarchy);
// Reads the object `name` record by record, the count being its length over
// `size` rounded to even; a short read deletes the object and ends the
// reading, the records handed over before it stay. No object: nothing read.
void ReadHierarchyRecords(const std::string& name, int32_t size,
                          const std::function<void(const void*)>& take);
// Replaces the object `name` by `count` records of `size` bytes; none leaves
// no object. The new object is written whole before the old one goes, so a
// failed write keeps the old records.
void WriteHierarchyRecords(const std::string& name, const void* records, int32_t size, size_t count);

}  // namespace layed
