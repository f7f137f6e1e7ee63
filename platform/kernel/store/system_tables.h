// The system tables and the text-size table: blocks at fixed addresses for
// the whole process, holding the open design's tables (the defaults while no
// design is open).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krn {

struct TableInfo {
  int32_t number;
  int32_t bytes;
};

// The tables E_SysTable serves, in ascending number.
const std::vector<TableInfo>& SystemTables();
// The block of table n; nullptr for a number that is no table.
uint8_t* SystemTableBlock(int32_t n);
int32_t SystemTableSize(int32_t n);  // 0 for no table
uint8_t* TextSizeBlock();

// The defaults of a new design (every table, or one table into a buffer of its size).
void SetDefaultTables();
void DefaultTable(int32_t n, uint8_t* out);
void DefaultTextSizes(uint8_t* out);

// Replaces an index word outside its list by the default index (tables 5, 6,
// 7, 8, 21) in a table image; returns a description of each repair.
std::vector<std::string> RepairTableIndex(int32_t n, uint8_t* image);

// Little-endian 32-bit access into a block.
int32_t ReadWord(const uint8_t* block, int32_t word);
void WriteWord(uint8_t* block, int32_t word, int32_t value);

}  // namespace krn
