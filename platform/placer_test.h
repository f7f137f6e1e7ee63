// Hooks of the placement engine for tests only.
#pragma once

extern "C" {

// The engine's calls since the last reset, by name without their prefix,
// separated by commas ("SetParameters,DBaseOpen,...").
const char* PLC_CallsForTests();
// Forgets the run, the error and the calls: the state of a fresh process.
void PLC_ResetForTests();

}  // extern "C"
