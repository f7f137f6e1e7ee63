// The net rows of the front end's nets dialog: an editable copy of the net
// table, written back only when the dialog is accepted, that survives a
// reload of the board. Rows 1..count; the order field of row k names the row
// shown k-th.
#pragma once

#include <cstdint>

#include "router/engine/tables.h"

namespace lrt {

struct Engine;

// Names and component names are copied into the caller's buffers with at most
// this many bytes, the terminating zero included (kernel names are shorter).
constexpr int32_t kNameBufferBytes = 256;

// -1, 0 or 1: the names compared byte by byte as unsigned characters, a name
// that ends first being the smaller.
int32_t CompareNames(const char* a, const char* b);
// The row's name: its own copy, or its net's name before the rows were filled.
const char* RowName(const Engine& e, const NetsRow& row);
// '?' any character, '#' a digit, '!' a letter or '_', '*' any run; the
// pattern is not empty.
bool MatchNetPattern(const char* name, const char* pattern);

void InitAllNetsToBuffer(Engine& e);
// False when a row names a via type the design holds no via for (its rows
// were kept over a reload of a changed design): that net keeps its own via.
bool SaveAllNetsFromBuffer(Engine& e);
// Rows of the class (1 signal, 2 power, other all) whose names match, into the
// order fields; their number, or none for an empty pattern.
int32_t ReInitSelectedNets(Engine& e, int32_t netClass, const char* pattern);
// The row shown k-th, or none for k outside 1..count.
NetsRow* ShownRow(Engine& e, int32_t k);
// The k-th pin of the row's net that has a partner (its connection is pair
// k), or 0. Pins without one are not counted: counted, the connection after
// one would be listed twice and the net's last one never.
int32_t PairAtPosition(const Engine& e, const NetsRow& row, int32_t k);
// Copies at most kNameBufferBytes - 1 bytes of the text and a zero; returns
// the bytes written with the zero.
int32_t CopyName(char* buffer, const char* text);

}  // namespace lrt
